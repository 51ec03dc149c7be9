/*
 * Answers the command lines that start no game: help, version and refusals. usage() builds the
 * help text from fixed literals and a few constants, and answerWithoutPlaying() prints it, on
 * standard output when it was asked for and on standard error after a refusal. The result tells
 * the caller whether to exit, and with which code, or to go on to the game.
 */
#include "app/Usage.hpp"

#include "common/Version.hpp"
#include "net/NetAddress.hpp"
#include "net/PlayerName.hpp"

#include <iostream>

// Line breaks and indents are all set by hand. In the list of options a description starts after
// 21 characters; a name too long for that, as `--host [[ADDRESS:]PORT]`, which takes 25 with its
// indent, stands on a line of its own with the description below it.
std::string usage()
{
    // Held as a string because the text quotes it twice, under --host and under --join. Taking it
    // from kDefaultPort keeps the help in step when the default changes.
    const std::string port = std::to_string(kDefaultPort);
    // Neighbouring literals join into one before a `+` is applied, so a `+` is needed only around
    // an inserted value. The first one must have a std::string on one side, here `port`, since two
    // literals cannot be added; from there on the sum is a std::string. An inserted number changes
    // the length of its line, so the text around it needs some room to spare.
    return "Usage: velmora [--demo | --replay FILE] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora [--demo] --versus bot [--bot-level LEVEL] [--rules RULES]\n"
           "               [--record FILE] [--mute] [--no-wait]\n"
           "       velmora --versus player [--rules RULES] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora [--demo [--bot-level LEVEL]] --host [[ADDRESS:]PORT] [--rules RULES]\n"
           "               [--relay HOST:PORT] [--name NAME] [--record FILE] [--mute]\n"
           "               [--no-wait]\n"
           "       velmora [--demo [--bot-level LEVEL]] --join ADDRESS[:PORT] --code CODE\n"
           "               [--relay HOST:PORT] [--name NAME] [--record FILE] [--mute]\n"
           "               [--no-wait]\n"
           "       velmora [--demo [--bot-level LEVEL]] --relay HOST:PORT --code CODE\n"
           "               [--name NAME] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora [--demo [--bot-level LEVEL]] [--join] INVITE [--relay HOST:PORT]\n"
           "               [--name NAME] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora --menu [--mute] [--no-wait]\n"
           "       velmora --help | --version\n"
           "\n"
           "A pool table seen from above: pot the fifteen balls with the cue ball, and push\n"
           "them about with the cube.\n"
           "\n"
           "Options:\n"
           "  --menu             open on the title menu, which starts every mode in the\n"
           "                     window; Esc in a game started there pauses it\n"
           "  --demo             watch the bot play; it racks again when the table is clear;\n"
           "                     with --host or --join, the bot plays this side\n"
           "  --versus bot       play a match against the bot; with --demo, watch the bot\n"
           "                     play both sides, one match after another\n"
           "  --versus player    play a match against a friend at the same keyboard\n"
           "  --host [[ADDRESS:]PORT]\n"
           "                     wait for a friend to join a match over the network, on\n"
           "                     PORT (" +
           port +
           " by default, 0 for any free one) of every\n"
           "                     address of this machine or of ADDRESS alone; shows the\n"
           "                     code to join with and an invite link (Ctrl+C copies it)\n"
           "  --join ADDRESS[:PORT]\n"
           "                     join a friend's match over the network: ADDRESS is an IPv4\n"
           "                     address, an IPv6 address in brackets or a host name; PORT\n"
           "                     is " +
           port +
           " by default\n"
           "  --join INVITE      join with the host's invite link, velmora:join?code=...,\n"
           "                     given to --join or alone; it holds the code, and the\n"
           "                     host's relay if it has one\n"
           "  --code CODE        the code the host shows, as KX7-M4Q-R2P\n"
           "  --relay HOST:PORT  meet the other side at the transit relay on HOST:PORT too,\n"
           "                     for when no direct way works: the host waits there as\n"
           "                     well, and the joiner tries it after a second; with --code\n"
           "                     and no --join, the joiner comes only through it\n"
           "  --name NAME        how the other side sees you, up to " +
           std::to_string(kLongestPlayerName) +
           " characters\n"
           "  --bot-level LEVEL  the bot's strength in a match: easy, normal (the default)\n"
           "                     or hard\n"
           "  --rules RULES      what a match is played for: race (the default: the most\n"
           "                     balls wins) or eight-ball (solids against stripes, the\n"
           "                     black last); over the network, the host chooses\n"
           "  --record FILE      write the controls of every update to FILE while playing\n"
           "  --replay FILE      play back a recording (a match as a match), then hand over\n"
           "                     to the keyboard\n"
           "  --mute             play without sound\n"
           "  --no-wait          draw as fast as the machine allows; without it, the demo,\n"
           "                     a match and a replay draw once per update and sleep between\n"
           "  --no-mouse-aim     in a match and the demo, leave the mouse out of the aim\n"
           "                     and the shot\n"
           "  --no-aim-guide     in a match and the demo, draw the plain aim line instead\n"
           "                     of the aiming guide\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Keys: W/A/S/D move the cube, Q/E turn it, Left/Right aim, hold Space to charge and\n"
           "release it to shoot, Tab shows the physics outlines. In a match, the sides take\n"
           "visits of one shot each; Enter starts a new match once one is over.\n"
           "\n"
           "In a match and the demo, Shift with Left/Right aims a tenth as far, and the mouse\n"
           "aims too: click or drag on the table to point the cue, drag with Shift held or\n"
           "turn the wheel to aim finely, and hold the right button to charge, release it to\n"
           "shoot. The aiming guide shows where the cue ball meets a ball or a cushion and\n"
           "where the ball it strikes goes.\n";
}

// The caller must ask whether a value came back, not what it is: help and version return 0, which
// is a full answer and means exit with success, while an empty result means play.
std::optional<int> answerWithoutPlaying(const CommandLine& commandLine)
{
    // With no default case, a compiler that warns about unhandled enumerators points here when an
    // action is added. Without a case of its own, a new action would drop out of the switch and
    // count as Play.
    switch (commandLine.action)
    {
    case CommandLine::Action::ShowHelp:
        // The help ends in its own newline, so only a flush is needed.
        std::cout << usage() << std::flush;
        return 0;
    case CommandLine::Action::ShowVersion:
        std::cout << versionLine() << std::endl;
        return 0;
    case CommandLine::Action::Refuse:
        // The error comes first, on a line of its own. Nothing goes to standard output, so a
        // script that reads the program's output does not take the help for a result.
        std::cerr << commandLine.error << '\n' << usage() << std::flush;
        return kExitUsage;
    case CommandLine::Action::Play:
        break;
    }
    // Reached with nothing printed, so both streams are still untouched when the game starts.
    return std::nullopt;
}
