#pragma once

#include "support/SoakDriver.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One recording of real play kept under tests/golden/: NAME.replay is the recording, and
/// NAME.stdout and NAME.state hold what replaying it must give: the lines printed on standard
/// output, and every body at the end.
struct GoldenRecording
{
    const char* name;
    /// What the recording was made to hold, for messages and readers.
    const char* covers;
};

/// The golden recordings' folder, relative to the repository root.
inline constexpr char kGoldenDirectory[] = "tests/golden/";

/// Every golden recording; the test replays each, and velmora-golden writes their expectations.
inline constexpr GoldenRecording kGoldenRecordings[] = {
    {"demo-break-stall", "the bot parks the cube on the trapdoors' trigger, breaks through the "
                         "spinners' trigger, pockets the cue ball bottom left; a stall of 4 s"},
    {"demo-four-pockets", "the bot opens the trapdoors with the cube and pots balls 9 and 11 "
                          "bottom left, 15 and 7 bottom right, 14 top left and 5 top right"},
    {"keys-cube-cue-ball", "keys drive the cube into the top-left pocket, then aim and shoot "
                           "the cue ball into the same pocket"},
    {"keys-full-break", "a break at full charge through the spinners' trigger pots five balls "
                        "top right and bottom right"},
};

/// What replaying a recording gave.
struct GoldenReplay
{
    /// Why the recording could not be replayed; empty when it was.
    std::string error;
    std::vector<std::string> lines;
    GameState state;
    std::size_t updates = 0;
};

/// Replays the recording at `path` through a fresh game manager, with the call main makes for
/// each update, reading it with the game's own recording reader.
GoldenReplay replayRecording(const std::string& path);

/// One body as a state file holds it.
struct GoldenBody
{
    std::string name;
    std::uint64_t hash = 0;
    /// x, y, angle, velocity x, velocity y, angular velocity, as float bits.
    std::array<std::uint32_t, 6> bits{};
    bool awake = false;
};

/// The hash a state file keeps for one body: FNV-1a (64 bits) over its float bits and awake flag.
std::uint64_t bodyHash(const BodyState& body);
GoldenBody goldenBody(const BodyState& body);

/// The text of a state file: one line per body in the world's order, then the game's values.
std::string formatStateFile(const GameState& state);
/// The bodies of a state file's text, and in `values` its other lines (the game's values) as
/// they stand; `error` names the first line that cannot be read.
std::vector<GoldenBody> parseStateFile(const std::string& text, std::vector<std::string>& values,
                                       std::string& error);
/// The game values' lines of a state file.
std::vector<std::string> gameValueLines(const GameState& state);
/// A body's six values in words, from their bits.
std::string describeBits(const std::array<std::uint32_t, 6>& bits);
