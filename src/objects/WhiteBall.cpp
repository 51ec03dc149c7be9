/*
 * Turns the aim and a power into one impulse on the ball's body.
 */
#include "objects/WhiteBall.hpp"

#include <cmath>

WhiteBall::WhiteBall(b2World* world, const DynamicPolygonDef& def) : DynamicPolygon(world, def)
{
    aimAngle = 0.0f;
}

void WhiteBall::shoot(float power)
{
    if (!isAtRest())
        return;
    const b2Vec2 impulse(std::cos(aimAngle) * power, std::sin(aimAngle) * power);
    // Passing true wakes a sleeping body, which would otherwise ignore the impulse.
    body->ApplyLinearImpulseToCenter(impulse, true);
}
