#pragma once

#include "bot/BotLevel.hpp"
#include "match/Match.hpp"
#include "match/RulesByName.hpp"
#include "net/Invite.hpp"
#include "net/NetAddress.hpp"
#include "net/NetPeer.hpp"

#include <optional>
#include <string>

/// What the command line asks the game to do.
struct CommandLine
{
    enum class Action
    {
        /// Open the window and play (or watch, or replay).
        Play,
        /// Print the usage on standard output and exit with 0.
        ShowHelp,
        /// Print the name and version on standard output and exit with 0.
        ShowVersion,
        /// Print `error` and the usage on standard error and exit with 2.
        Refuse,
    };

    Action action = Action::Play;
    /// The bot plays instead of the keyboard (in a network match, this side).
    bool demo = false;
    /// Open on the title menu, which starts every mode in the window (`--menu`).
    bool menu = false;
    /// Start without opening an audio device.
    bool mute = false;
    /// Draw frame after frame as fast as the machine allows in every mode, as the game without
    /// options does, instead of waiting for each update in the modes that wait.
    bool noWait = false;
    /// Turn off the mouse's aim and shot (`--no-mouse-aim`), and the aiming guide
    /// (`--no-aim-guide`), in the modes that have them.
    bool noMouseAim = false;
    bool noAimGuide = false;
    /// Where to write every update's controls; empty when not recording.
    std::string recordPath;
    /// The recording to play back before the keyboard takes over; empty when not replaying.
    std::string replayPath;
    /// The match to play (`--versus`, with `--demo` the bot against itself); none for the game
    /// without a match.
    std::optional<MatchMode> match;
    /// The strength of the bot in a match.
    BotLevel botLevel = BotLevel::Normal;
    /// The name of the rules a match is played under (`--rules`; a joiner plays the host's).
    std::string rules = kDefaultRules;
    /// Where to wait for a friend's side of a network match (`--host`); none when not hosting.
    std::optional<NetAddress> host;
    /// The host to join for a network match (`--join`, or the invite's first address), with no
    /// host when the joiner comes only through the relay (`--relay` and `--code`, or an invite
    /// with a relay and no address); none when not joining.
    std::optional<NetAddress> join;
    /// The host's invite, given to `--join` or alone; none for `--join ADDRESS`.
    std::optional<Invite> invite;
    /// The code the host shows, in its canonical form (`--code`); empty when not joining.
    std::string code;
    /// The transit relay to meet the other side at (`--relay`, or else the invite's): with
    /// `--host` the host waits there too, with `--join` the joiner tries it as well, and with
    /// `--code` alone the joiner comes only through it. None for no relay.
    std::optional<NetAddress> relay;
    /// How the other side of a network match sees this one (`--name`); empty for the default.
    std::string name;
    /// Why the command line was refused, one line without a newline.
    std::string error;
};

/// Whether the command line asks for a match over the network (`--host`, `--join`, or `--relay`
/// with `--code`).
bool playsOverNetwork(const CommandLine& commandLine);
/// What the network side of such a match is set up with from the command line: hosting or
/// joining, the address, the code, the name and the rules (see openNetwork); nothing for any other
/// game.
std::optional<NetSettings> networkSettings(const CommandLine& commandLine);

/// Whether the main loop sleeps until each update is due and draws once per update: in the
/// demo, a match (also over the network) and a replay, unless `--no-wait` is given. The game
/// without options never waits.
bool waitsForUpdates(const CommandLine& commandLine);

/// Reads the arguments after the program name. Options take their value as the next argument or
/// after an equals sign (`--record FILE`, `--record=FILE`). The value of `--host` may be left
/// out: it is the next argument only when that does not start with "--". An invite
/// (`velmora:...`) may be given to `--join` or alone, as a desktop's link handler passes it; it
/// holds the code. The first unknown, repeated or incomplete argument, a value an option does not
/// take, a bad invite, or options that cannot go together refuse the whole command line.
CommandLine parseCommandLine(int argc, const char* const* argv);

/// Exit code of a refused command line or of an unusable file named on it.
constexpr int kExitUsage = 2;
/// Exit code of a game whose recording could not be written completely.
constexpr int kExitRecordingIncomplete = 3;
/// Exit code of a network side whose window was closed before any match began: nobody joined,
/// or the join was refused or never reached the host.
constexpr int kExitNoMatch = 4;
/// Exit code of a host that cannot listen where it was asked to: the port is in use, or the
/// address is not this machine's.
constexpr int kExitCannotListen = 5;
