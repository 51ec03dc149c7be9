/*
 * Converts held keys into the game's input, adding the mouse drag afterwards so that both turn the
 * aim together.
 */
#include "bot/Controls.hpp"

UpdateInput Controls::input(float seconds) const
{
    UpdateInput update = UpdateInput::fromKeys(seconds, spaceHeld, moveX, moveY, turnCube, turnAim);
    update.aimDelta += dragAim;
    return update;
}

KeyPair keyPairFor(int sign)
{
    if (sign < 0)
        return KeyPair::Negative;
    if (sign > 0)
        return KeyPair::Positive;
    return KeyPair::Neither;
}
