#pragma once

#include "app/AimAids.hpp"
#include "app/ReplayFormat.hpp"
#include "app/ReplayWriter.hpp"
#include "game/UpdateInput.hpp"
#include "net/NetPeer.hpp"

#include <memory>
#include <optional>
#include <vector>

class ControlSource;
class GameManager;
class InputState;
struct CommandLine;

/// What a session plays, as the command line asks for it, with the files it names read and
/// opened.
struct PlayOptions
{
    /// The match to play, named on the command line or by the recording played back; none for
    /// the game without a match.
    std::optional<RecordedMatch> match;
    /// The bot plays instead of the keyboard.
    bool demo = false;
    /// The updates of the recording to play back first; none when nothing is played back.
    std::optional<std::vector<UpdateInput>> replayed;
    /// The rebuilt tables among the updates played back.
    std::vector<RecordedRebuild> replayedRebuilds;
    /// The bot's strength when it plays this side of a match over the network.
    BotLevel botLevel = BotLevel::Normal;
    /// This side of a match over the network, started (openNetwork); null for any other game.
    std::unique_ptr<NetPeer> network;
    /// The aiming aids the mode gives: none for the free table, in any other mode those the
    /// command line leaves on.
    AimAids aimAids;
    /// The recording to write, open; null when not recording. A network match's waits for its
    /// header until the match begins.
    std::unique_ptr<ReplayWriter> recording;
};

/// The options `commandLine` asks for, with the recording it names to play back read and checked
/// in full and the file it names to record into opened, before anything is shown. A recording
/// played back as a match's names that match. When a file cannot be used, says why in one line on
/// standard error and returns nothing; a recording cut off at its end is played, with a warning
/// there.
std::optional<PlayOptions> openPlayFiles(const CommandLine& commandLine);

/// The chain of control sources `options` asks for, on `game`: the keyboard, the bot, a match's
/// sides or a match over the network; behind the recording to play back, if there is one; inside a
/// recorder, when recording. `keys` is main's held-key state and must outlive the chain.
std::unique_ptr<ControlSource> makeControlSource(PlayOptions options, const GameManager& game,
                                                 const InputState& keys);
