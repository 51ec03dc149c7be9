#pragma once

#include "game/UpdateInput.hpp"

#include <string>
#include <string_view>

// An update as one line of text, as recordings hold it and the network match sends it.

/// The shortest and the longest update a line may hold, seconds: 1 ms and one day. The game
/// plays only updates longer than its update interval, and Box2D cannot step a world by a length
/// whose inverse overflows.
constexpr float kShortestReplayedSeconds = 0.001f;
constexpr float kLongestReplayedSeconds = 86400.0f;
/// The largest aim delta a line may hold either way, radians: the float nearest pi.
constexpr float kLargestAimDelta = 3.14159265f;

/// Which aim deltas a line may hold: the keys' steps (-0.025, 0 or 0.025), as in every recording
/// made before the finer aims, or any finite angle from -kLargestAimDelta to kLargestAimDelta.
enum class AimRange
{
    KeySteps,
    AnyAngle,
};

/// Whether `aimDelta` is one of the keys' steps, which every AimRange allows.
bool isKeyStepAim(float aimDelta);

/// `update` as a line, without its newline: the length in seconds, written with nine significant
/// digits so that it reads back as the same float, Space held as 0 or 1, then move x, move y,
/// rotation and aim delta, separated by single spaces.
std::string formatUpdateLine(const UpdateInput& update);
/// Reads the update on `line`, a line without its newline, into `update`. The line must hold an
/// update that the game's controls could have played: a length from kShortestReplayedSeconds to
/// kLongestReplayedSeconds, Space 0 or 1, move components -1, 0 or 1, rotation -5, 0 or 5 and
/// an aim delta that `aims` allows. Returns what is wrong with the line in one line of text that
/// repeats at most a short, escaped piece of it, or an empty string when it holds such an update;
/// `update` is changed only then.
std::string parseUpdateLine(std::string_view line, UpdateInput& update,
                            AimRange aims = AimRange::KeySteps);
