#pragma once

#include "bot/ShotSimulator.hpp"
#include "game/ShotTiming.hpp"

/// One play with the cue: turn the aim, wait, charge, release.
struct ShotPlan
{
    enum class Kind
    {
        /// Sends a ball into a pocket, straight or off a cushion.
        Pot,
        /// Moves the cue ball, touching nothing, to where a pot will be on.
        Reposition,
        /// A hard shot into a group of balls, when nothing better is on.
        Scatter,
        /// A shot that meets a ball it may meet first and pots nothing on purpose, when the
        /// rules make a foul of any other and no pot is on.
        Safety,
    };

    Kind kind = Kind::Scatter;
    /// The aim, as the key steps that would turn the aim to it (negative: the other way); the bot
    /// drags the aim there in turnUpdates() updates.
    int aimSteps = 0;
    /// Updates to wait before charging, to meet a mechanism's gap.
    int waitUpdates = 0;
    /// Updates Space is held; the shot fires on the update after the last of them.
    int chargeUpdates = 0;
    int target = -1;
    int pocket = -1;
    bool bank = false;
    /// How far the aim could be off either way and still pot, radians.
    float margin = 0.0f;
    ShotOutcome predicted;

    /// Updates of dragging the aim round to aimSteps.
    int turnUpdates() const;
    /// Updates from the plan's start until the one whose world step fires the shot.
    int updatesBeforeShot() const;
};

/// The most updates the bot holds Space: one short of a full charge (kFullChargeUpdates), for a
/// charge of 0.9999993, as strong as full to within a millionth.
constexpr int kMostChargeUpdates = kFullChargeUpdates - 1;
