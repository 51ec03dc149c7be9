#pragma once

#include "game/UpdateInput.hpp"

#include <box2d/b2_math.h>

/// What the player's keys say for one update. Only the key states are stored, so the values
/// handed to the game are always ones the keys can produce.
struct Controls
{
    bool spaceHeld = false;
    /// A / D.
    KeyPair moveX = KeyPair::Neither;
    /// W / S.
    KeyPair moveY = KeyPair::Neither;
    /// Q / E.
    KeyPair turnCube = KeyPair::Neither;
    /// Left / Right.
    KeyPair turnAim = KeyPair::Neither;

    /// The cube's velocity: each component -1, 0 or +1 m/s.
    b2Vec2 move() const;
    /// The cube's angular velocity: -5, 0 or +5 rad/s.
    float rotation() const;
    /// Radians added to the aim: -0.025, 0 or +0.025.
    float aimDelta() const;
    /// The update of `seconds` that these keys give.
    UpdateInput input(float seconds) const;
};

/// The key pair state with the sign of `sign`.
KeyPair keyPairFor(int sign);
