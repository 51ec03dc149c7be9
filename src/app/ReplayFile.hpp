#pragma once

#include "app/ControlSource.hpp"
#include "bot/BotLevel.hpp"
#include "match/Match.hpp"

#include <optional>
#include <string>
#include <vector>

/// The first line of a recording of the game without a match: the format's name and version.
inline constexpr char kReplayHeader[] = "velmora-replay 1";
/// The shortest and the longest update a recording may hold, seconds: 1 ms and one day. The game
/// records only updates longer than its update interval, and Box2D cannot step a world by a
/// length whose inverse overflows.
constexpr float kShortestReplayedSeconds = 0.001f;
constexpr float kLongestReplayedSeconds = 86400.0f;
/// The largest recording that is read, bytes: 64 MiB, 10 hours of play at 60 updates a second
/// even with the longest lines the game writes.
constexpr long long kLargestReplayBytes = 64ll * 1024 * 1024;

/// What a match recording says of its match: who played, and how strong the bot was.
struct RecordedMatch
{
    MatchMode mode = MatchMode::VersusBot;
    /// Meaningless when no bot plays.
    BotLevel level = BotLevel::Normal;
};

/// The first line of a recording: kReplayHeader, followed for a match by " match" and its mode,
/// "bot LEVEL" (a player against the bot), "player" (two players) or "bots LEVEL" (the bot on
/// both sides), LEVEL being "easy", "normal" or "hard".
std::string replayHeader(const std::optional<RecordedMatch>& match);

/// `update` as a line of a recording, without its newline: the length in seconds, written with
/// nine significant digits so that it reads back as the same float, Space held as 0 or 1, then
/// move x, move y, rotation and aim delta, separated by single spaces.
std::string formatReplayLine(const UpdateInput& update);

/// A recording read from a file and checked in full.
struct ReplayReading
{
    std::vector<UpdateInput> updates;
    /// The match the recording holds, as its header says; none for the game without a match.
    std::optional<RecordedMatch> match;
    /// Why the recording cannot be played back, one line naming the file and the line number;
    /// empty when it can.
    std::string error;
    /// One line to show before playing it back, about a last line that was cut off; empty when
    /// there is none.
    std::string warning;
};

/// Reads and checks the recording at `path`. Every line must hold an update that the keyboard
/// could have played: a length from kShortestReplayedSeconds to kLongestReplayedSeconds, Space 0
/// or 1, move components -1, 0 or 1, rotation -5, 0 or 5 and aim delta -0.025, 0 or 0.025. A last
/// line without its newline is what a recorder killed while writing leaves; it is left out, with
/// a warning. The first line is checked before the rest is read, and a file larger than
/// kLargestReplayBytes is refused without reading it all, so an endless source is refused too.
ReplayReading readReplay(const std::string& path);
/// Checks and reads `text`, the content of a recording that messages call `name`.
ReplayReading parseReplay(const std::string& text, const std::string& name);
