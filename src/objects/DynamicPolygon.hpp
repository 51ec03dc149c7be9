#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

class b2World;

/// A moving ball or regular polygon: the numbered balls, the cube and (as WhiteBall) the cue ball.
/// Reaching a pocket takes a pocketable object out of play and sends any other back to its spawn.
class DynamicPolygon : public sf::CircleShape, public PhysicalObject
{
public:
    /// A placeholder with no body, replaced by the scene builder.
    DynamicPolygon() = default;
    /// A dynamic body at `position`: a circle of `radius` when `pointCount` is 2 or less, else a
    /// regular polygon of `pointCount` corners on that circle, its first corner straight up. It
    /// loads its own font from `fontFile`.
    DynamicPolygon(b2World* world, sf::Vector2f position, float radius, int pointCount,
                   const sf::Texture* texture, int textureLeft, int textureTop, int textureWidth,
                   int textureHeight, bool pocketable, int number,
                   const std::string& fontFile = "assets/cour.ttf");

    /// Draws a plain circle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    /// Carries out a pending respawn, then makes the shape follow the body.
    void update() override;

    /// True when the body moves slower than kRestSpeed: a cue ball at rest can be shot and
    /// shows its aim line.
    bool isAtRest() const;
    /// Puts the body at `position` (metres), unturned and at rest; the shape follows on update.
    void placeAt(b2Vec2 position);
    /// Sets the body's velocities (m/s and rad/s); a non-zero value wakes the body.
    void drive(b2Vec2 velocity, float angularVelocity);
    /// Called from inside the world step by the contact listener; must not move the body.
    void enterPocket();

    /// Loaded when the object is built; travels with its copies.
    sf::Font font;
    bool pocketable = false;
    bool pocketed = false;
    sf::Vector2f spawnPosition;
    bool respawnPending = false;
    /// 1 to 15 for the numbered balls, 0 for the cue ball, -1 for the cube.
    int number = 0;

    /// Below this speed an object counts as at rest, m/s.
    static constexpr float kRestSpeed = 0.1f;
};
