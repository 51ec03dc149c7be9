#include "objects/WhiteBall.hpp"

#include <cmath>

namespace
{
/// Below this speed (m/s) the cue ball counts as at rest: it can be shot and the aim line shows.
constexpr float kRestSpeed = 0.1f;
} // namespace

WhiteBall::WhiteBall(b2World* world, sf::Vector2f position, float radius, int pointCount,
                     const sf::Texture* texture, int textureLeft, int textureTop, int textureWidth,
                     int textureHeight, bool pocketable, int number, const std::string& fontFile)
    : DynamicPolygon(world, position, radius, pointCount, texture, textureLeft, textureTop,
                     textureWidth, textureHeight, pocketable, number, fontFile)
{
    aimAngle = 0.0f;
}

bool WhiteBall::isAtRest() const
{
    const b2Vec2 velocity = body->GetLinearVelocity();
    return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) < kRestSpeed;
}

void WhiteBall::shoot(float power)
{
    if (!isAtRest())
        return;
    const b2Vec2 impulse(std::cos(aimAngle) * power, std::sin(aimAngle) * power);
    body->ApplyLinearImpulseToCenter(impulse, true);
}
