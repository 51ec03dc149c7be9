#include "objects/Block.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

Block::Block(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
             const sf::Texture* texture, int textureLeft, int textureTop, int textureWidth,
             int textureHeight)
    : sf::RectangleShape(sf::Vector2f(0.0f, 0.0f))
{
    b2BodyDef bodyDef = makeBodyDef(position, 0.0f);
    body = world->CreateBody(&bodyDef);

    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    box.m_radius = 0.0f;
    b2FixtureDef fixtureDef =
        makeFixtureDef(&box, collision::kStaticCategory, collision::kStaticMask);
    body->CreateFixture(&fixtureDef);

    setTexture(texture, false);
    setTextureRect(sf::IntRect(textureLeft, textureTop, textureWidth, textureHeight));
    setPosition(position);
    setSize(size);
    setOrigin(size.x * 0.5f, size.y * 0.5f);
}

void Block::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    const sf::RectangleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}
