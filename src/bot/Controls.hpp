#pragma once

#include "game/UpdateInput.hpp"

/// What the player's keys and mouse say for one update. The keys are stored as their states, so
/// the values they hand to the game are always ones the keys can produce; the mouse turns the
/// aim by any angle within +-pi, as a drag does.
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
    /// Radians a drag of the mouse turns the aim by, on top of Left / Right; within +-pi.
    float dragAim = 0.0f;

    /// The update of `seconds` that these controls give.
    UpdateInput input(float seconds) const;
};

/// The key pair state with the sign of `sign`: Negative below 0, Neither at 0, Positive above.
KeyPair keyPairFor(int sign);
