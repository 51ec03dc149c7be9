#pragma once

#include "game/UpdateInput.hpp"

#include <utility>
#include <vector>

/// The aims the cue ball can be turned to: the player's keys turn it by a fixed step per
/// update, so every aim is the current one plus a whole number of steps, summed in float just as
/// the game sums them. One full turn is not a whole number of steps, so turning once round in
/// either direction shifts the grid of directions and makes it about three times finer.
class AimDial
{
public:
    /// Angle added by one update of turning, radians: the game's aim step.
    static constexpr float kStep = kAimStep;

    /// `mostSteps` bounds the turn either way.
    AimDial(float currentAim, int mostSteps);

    /// The aim after turning `steps` updates (negative: the other way).
    float aimAfter(int steps) const;
    /// Step counts whose aims point within `window` radians of `direction`.
    std::vector<int> near(float direction, float window) const;
    /// The step count, at most `mostSteps` either way, whose aim points nearest to `direction`.
    int nearest(float direction, int mostSteps) const;

private:
    int most;
    /// aims[most + n] is the aim after n steps.
    std::vector<float> aims;
    /// (direction in [-pi, pi), steps), sorted by direction.
    std::vector<std::pair<float, int>> byDirection;
};

/// `angle` brought into [-pi, pi).
float wrapAngle(float angle);
