#include "bot/Controls.hpp"

#include "bot/AimDial.hpp"

namespace
{
/// The values the game's keys stand for.
constexpr float kCubeSpeed = 1.0f;
constexpr float kCubeTurnSpeed = 5.0f;

float valueOf(KeyPair keys, float value)
{
    switch (keys)
    {
    case KeyPair::Negative:
        return -value;
    case KeyPair::Positive:
        return value;
    case KeyPair::Neither:
        break;
    }
    return 0.0f;
}
} // namespace

b2Vec2 Controls::move() const
{
    return b2Vec2(valueOf(moveX, kCubeSpeed), valueOf(moveY, kCubeSpeed));
}

float Controls::rotation() const
{
    return valueOf(turnCube, kCubeTurnSpeed);
}

float Controls::aimDelta() const
{
    return valueOf(turnAim, AimDial::kStep);
}

KeyPair keyPairFor(int sign)
{
    if (sign < 0)
        return KeyPair::Negative;
    if (sign > 0)
        return KeyPair::Positive;
    return KeyPair::Neither;
}
