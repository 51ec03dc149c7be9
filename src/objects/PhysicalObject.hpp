#pragma once

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

class b2World;

/// Degrees to radians as the table layout uses it (a little less than pi / 180).
constexpr float kDegreesToRadians = 0.017453f;
/// Radians to degrees, for turning a body's angle into a shape's rotation.
constexpr float kRadiansToDegrees = 57.29577f;

/// What every scene object with a physics body shares. Each object class derives first from an
/// SFML shape and then from this, so one object is both drawable and physical.
/// Objects are plain values: copies share the body, and no object ever destroys a body.
class PhysicalObject
{
public:
    /// Draws the object; every override also overrides sf::Drawable::draw with the same function.
    virtual void draw(sf::RenderTarget& target, sf::RenderStates states) const;
    /// Called by a trigger sensor when a contact with it begins.
    virtual void activate();
    /// Called by a trigger sensor when such a contact ends.
    virtual void deactivate();
    /// Called once per simulation update, after the world step.
    virtual void update();
    /// Puts the drawn shapes where the bodies stand, as update() does, and nothing else; a table
    /// restored from a saved state calls it once.
    virtual void followBody();

    /// A body definition at `position`, turned by `angleDegrees`; dynamic when `isDynamic`.
    b2BodyDef makeBodyDef(sf::Vector2f position, float angleDegrees) const;
    /// A solid fixture definition with this object's density, friction and restitution.
    b2FixtureDef makeFixtureDef(const b2Shape* shape, uint16 categoryBits, uint16 maskBits) const;
    /// As above, with the sensor flag given.
    b2FixtureDef makeFixtureDef(const b2Shape* shape, bool isSensor, uint16 categoryBits,
                                uint16 maskBits) const;

    /// The object's body; owned by the world.
    b2Body* body = nullptr;
    float density = 1.0f;
    float friction = 0.4f;
    float restitution = 0.6f;
    /// Read only when a body definition is made.
    bool isDynamic = false;

protected:
    /// Creates this object's body: static, unturned, centred on `position`, with one box fixture
    /// of full extents `size` (metres, skin radius 0) in the static category, a sensor when
    /// `isSensor`.
    void createStaticBox(b2World* world, sf::Vector2f position, sf::Vector2f size, bool isSensor);

    PhysicalObject() = default;
    PhysicalObject(const PhysicalObject&) = default;
    PhysicalObject& operator=(const PhysicalObject&) = default;
    // Never destroyed through this interface: the lists of PhysicalObject pointers own nothing.
    ~PhysicalObject() = default;
};
