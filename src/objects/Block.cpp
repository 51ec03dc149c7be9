/*
 * Builds a wall as a static body and a textured rectangle that share one centre.
 */
#include "objects/Block.hpp"

Block::Block(b2World* world, const sf::Vector2f& position, const sf::Vector2f& size,
             const sf::Texture* texture, const sf::IntRect& textureRect)
    : sf::RectangleShape(sf::Vector2f(0.0f, 0.0f))
{
    createStaticBox(world, position, size, false);

    setTexture(texture, false);
    setTextureRect(textureRect);
    setPosition(position);
    setSize(size);
    setOrigin(size.x * 0.5f, size.y * 0.5f);
}

void Block::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    // The copy is a bare SFML shape, so drawing it does not call this override again.
    const sf::RectangleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}
