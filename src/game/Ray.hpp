#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/VertexArray.hpp>

class b2World;

/// The aim line: from a start point along an angle to the nearest non-sensor fixture of the
/// world, or 10 m when nothing is in the way.
class Ray : public sf::Drawable
{
public:
    /// A placeholder with no vertices.
    Ray() = default;
    /// A two-vertex line of `colour`, cast against the fixtures of `world`.
    Ray(b2World* world, sf::Color colour);

    /// Direction in radians from +x, clockwise on screen.
    void setAngle(float radians) { angle = radians; }
    /// Recomputes both ends from `start` (world metres).
    void update(sf::Vector2f start);

    /// Not owned.
    b2World* world = nullptr;
    sf::VertexArray vertices;
    float angle = 0.0f;
    /// The longest line, metres.
    float length = 10.0f;

protected:
    /// Draws the line with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
};
