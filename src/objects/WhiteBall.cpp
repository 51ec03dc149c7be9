#include "objects/WhiteBall.hpp"

#include <cmath>

WhiteBall::WhiteBall(b2World* world, sf::Vector2f position, float radius, int pointCount,
                     const sf::Texture* texture, int textureLeft, int textureTop, int textureWidth,
                     int textureHeight, bool pocketable, int number, const std::string& fontFile)
    : DynamicPolygon(world, position, radius, pointCount, texture, textureLeft, textureTop,
                     textureWidth, textureHeight, pocketable, number, fontFile)
{
    aimAngle = 0.0f;
}

void WhiteBall::shoot(float power)
{
    if (!isAtRest())
        return;
    const b2Vec2 impulse(std::cos(aimAngle) * power, std::sin(aimAngle) * power);
    body->ApplyLinearImpulseToCenter(impulse, true);
}
