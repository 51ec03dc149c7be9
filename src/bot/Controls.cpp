#include "bot/Controls.hpp"

b2Vec2 Controls::move() const
{
    return b2Vec2(keyPairValue(moveX, kCubeSpeed), keyPairValue(moveY, kCubeSpeed));
}

float Controls::rotation() const
{
    return keyPairValue(turnCube, kCubeTurnSpeed);
}

float Controls::aimDelta() const
{
    return keyPairValue(turnAim, kAimStep);
}

UpdateInput Controls::input(float seconds) const
{
    return UpdateInput::fromKeys(seconds, spaceHeld, moveX, moveY, turnCube, turnAim);
}

KeyPair keyPairFor(int sign)
{
    if (sign < 0)
        return KeyPair::Negative;
    if (sign > 0)
        return KeyPair::Positive;
    return KeyPair::Neither;
}
