#pragma once

#include "game/UpdateInput.hpp"

/// The charge of a full-power shot.
constexpr float kFullCharge = 1.0f;

/// The longest wait for the table to come to rest after a shot, seconds of play: a mechanism
/// can keep a ball moving for ever, and play must go on.
constexpr float kMostShotSeconds = 20.0f;

/// One update of holding Space with the cue ball at rest.
struct ChargeStep
{
    /// The charge with kChargeStep added, or the charge unchanged once it is full. On the update
    /// that fills the charge the sum passes full (1.0099993); the game writes it out as it is.
    float sum = 0.0f;
    /// The sum held at full: the charge after the update.
    float charge = 0.0f;
};

/// The update of holding Space that follows a charge of `charge`, summed in float as the game
/// sums it.
constexpr ChargeStep chargeStep(float charge)
{
    const float sum = charge < kFullCharge ? charge + kChargeStep : charge;
    return ChargeStep{sum, sum >= kFullCharge ? kFullCharge : sum};
}

/// The charge after holding Space for `updates` updates from none, the cue ball at rest.
constexpr float chargeAfter(int updates)
{
    float charge = 0.0f;
    for (int i = 0; i < updates; ++i)
        charge = chargeStep(charge).charge;
    return charge;
}

/// The updates of holding Space that take the charge from none to full. In float, 100 steps of
/// 0.01 sum to 0.9999993, so the charge is full only on the 101st.
constexpr int updatesToFullCharge()
{
    int updates = 0;
    for (float charge = 0.0f; charge < kFullCharge; charge = chargeStep(charge).charge)
        ++updates;
    return updates;
}

constexpr int kFullChargeUpdates = updatesToFullCharge();
