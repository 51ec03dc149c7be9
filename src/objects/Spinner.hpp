#pragma once

#include "objects/Mechanism.hpp"

#include <SFML/Graphics/Color.hpp>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>

/// A cross of two welded arms turned by a motor about its centre; reverses on every activate.
class Spinner : public Mechanism
{
public:
    /// A placeholder that creates nothing in the world.
    Spinner() = default;
    /// Two arms of `size` (length, thickness) crossing at `position`, turning at
    /// `direction` x 2 rad/s.
    Spinner(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour,
            int direction);

    /// Draws both arms as plain rectangles with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    /// Reverses the motor: the joint's motor speed is the only record of the direction.
    void activate() override;
    /// Moves both arm rectangles onto their bodies.
    void update() override;
    void followBody() override;

    /// The pivot between the anchor and the first arm, whose motor turns the cross; owned by the
    /// world.
    b2RevoluteJoint* revoluteJoint() const { return pivot; }

    b2RevoluteJointDef revoluteJointDef;
    /// Turning speed per unit of direction, rad/s.
    int speedFactor = 2;
    sf::RectangleShape secondArm;
    /// Owned by the world.
    b2Body* secondArmBody = nullptr;
    b2PolygonShape secondArmShape;
    /// Owned by the world.
    b2Joint* weldJoint = nullptr;
    b2WeldJointDef weldJointDef;

private:
    b2RevoluteJoint* pivot = nullptr;
};
