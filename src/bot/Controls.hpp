#pragma once

#include "game/UpdateInput.hpp"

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

    /// The update of `seconds` that these keys give.
    UpdateInput input(float seconds) const;
};

/// The key pair state with the sign of `sign`: Negative below 0, Neither at 0, Positive above.
KeyPair keyPairFor(int sign);
