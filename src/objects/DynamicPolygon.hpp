#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

class b2World;

/// What a DynamicPolygon is made from, as a b2BodyDef is for a body: fill in the fields and hand
/// it to the constructor.
struct DynamicPolygonDef
{
    /// Where the body starts, and where it goes back to on a respawn, metres.
    sf::Vector2f position;
    /// The circle's radius, or the radius of the circle through the polygon's corners, metres.
    float radius = 0.0f;
    /// The polygon's corners, the first straight up; 2 or fewer make a circle.
    int pointCount = 0;
    /// The picture's texture; not owned, null for none.
    const sf::Texture* texture = nullptr;
    /// The picture's rectangle in the texture, pixels.
    sf::IntRect textureRect;
    /// Whether a pocket takes the object out of play; one that is not goes back to its start.
    bool pocketable = false;
    /// 1 to 15 for the numbered balls, DynamicPolygon::kCueBallNumber for the cue ball and
    /// DynamicPolygon::kCubeNumber for the cube.
    int number = 0;
    /// The font the object loads for itself.
    std::string fontFile = "assets/cour.ttf";
};

/// A moving ball or regular polygon: the numbered balls, the cube and (as WhiteBall) the cue ball.
/// Reaching a pocket takes a pocketable object out of play and sends any other back to its spawn.
class DynamicPolygon : public sf::CircleShape, public PhysicalObject
{
public:
    /// A placeholder with no body, replaced when the game builds its table.
    DynamicPolygon() = default;
    /// A dynamic body made from `def`: a circle, or a regular polygon on that circle. It loads
    /// its own font from the definition's font file.
    DynamicPolygon(b2World* world, const DynamicPolygonDef& def);

    /// Draws a plain circle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    /// Carries out a pending respawn, then makes the shape follow the body.
    void update() override;
    void followBody() override;

    /// True when the body moves slower than kRestSpeed: a cue ball at rest can be shot and
    /// shows its aim line.
    bool isAtRest() const;
    /// Puts the body at `position` (metres), unturned and at rest; the shape follows on update.
    void placeAt(b2Vec2 position);
    /// Sets the body's velocities (m/s and rad/s); a non-zero value wakes the body.
    void drive(b2Vec2 velocity, float angularVelocity);
    /// Called from inside the world step by the contact listener; must not move the body.
    void enterPocket();
    /// Marks the object pocketed and stops its body touching anything, without a word on the
    /// console; enterPocket does it to a pocketable object.
    void takeOutOfPlay();
    /// Whether this is the cube, the one object driven from the keyboard.
    bool isCube() const { return number == kCubeNumber; }

    /// Loaded when the object is built; travels with its copies.
    sf::Font font;
    bool pocketable = false;
    bool pocketed = false;
    sf::Vector2f spawnPosition;
    bool respawnPending = false;
    /// 1 to 15 for the numbered balls, kCueBallNumber for the cue ball, kCubeNumber for the cube.
    int number = 0;

    /// Below this speed an object counts as at rest, m/s.
    static constexpr float kRestSpeed = 0.1f;
    /// The cue ball's number, below every numbered ball's.
    static constexpr int kCueBallNumber = 0;
    /// The cube's number: it is no ball.
    static constexpr int kCubeNumber = -1;
};
