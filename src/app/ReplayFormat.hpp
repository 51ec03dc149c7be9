#pragma once

#include "bot/BotLevel.hpp"
#include "game/UpdateInput.hpp"
#include "match/Match.hpp"
#include "match/RulesByName.hpp"

#include <optional>
#include <string>
#include <string_view>

// The text of a recording, one line at a time: a header line, then one line per update. A file
// holds them one after the other; the lines need no file around them.

/// The first line of a recording of the game without a match: the format's name and version.
inline constexpr char kReplayHeader[] = "velmora-replay 1";
/// How a line of a recording that rebuilds the game, rather than updating it, begins; the saved
/// table follows (savedTableText). Only network matches write such lines.
inline constexpr char kRebuildWord[] = "rebuild ";
/// The shortest and the longest update a recording may hold, seconds: 1 ms and one day. The game
/// records only updates longer than its update interval, and Box2D cannot step a world by a
/// length whose inverse overflows.
constexpr float kShortestReplayedSeconds = 0.001f;
constexpr float kLongestReplayedSeconds = 86400.0f;

/// What a match recording says of its match: who played, how strong the bot was, and the rules.
struct RecordedMatch
{
    MatchMode mode = MatchMode::VersusBot;
    /// Meaningless when no bot plays.
    BotLevel level = BotLevel::Normal;
    /// The name of the rules; a recording that names none was played as a race.
    std::string rules = kDefaultRules;
};

/// The first line of a recording: kReplayHeader, followed for a match by " match" and its mode,
/// "bot LEVEL" (a player against the bot), "player" (two players) or "bots LEVEL" (the bot on
/// both sides), LEVEL being "easy", "normal" or "hard", and for rules other than the race by
/// " rules " and their name, as in "velmora-replay 1 match bot hard rules eight-ball". A race
/// names no rules, as recordings did before there were others.
std::string replayHeader(const std::optional<RecordedMatch>& match);
/// Reads `line`, a first line without its newline (a carriage return at its end is allowed), as
/// replayHeader writes it; a match it names goes into `match`. Returns what is wrong with the
/// line in one line of text, or an empty string when it is a header this game reads.
std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match);

/// `update` as a line of a recording, without its newline: the length in seconds, written with
/// nine significant digits so that it reads back as the same float, Space held as 0 or 1, then
/// move x, move y, rotation and aim delta, separated by single spaces.
std::string formatReplayLine(const UpdateInput& update);
/// Reads the update on `line`, a line without its newline, into `update`. The line must hold an
/// update that the keyboard could have played: a length from kShortestReplayedSeconds to
/// kLongestReplayedSeconds, Space 0 or 1, move components -1, 0 or 1, rotation -5, 0 or 5 and
/// aim delta -0.025, 0 or 0.025. Returns what is wrong with the line in one line of text that
/// repeats at most a short, escaped piece of it, or an empty string when it holds such an update;
/// `update` is changed only then.
std::string parseReplayLine(std::string_view line, UpdateInput& update);
