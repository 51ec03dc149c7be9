#pragma once

#include "objects/Mechanism.hpp"

#include <SFML/Graphics/Color.hpp>
#include <box2d/b2_revolute_joint.h>

/// A flap hinged at one end that a motor holds shut at `angle` and that swings 45 degrees open
/// while its trigger is touched.
class Trapdoor : public Mechanism
{
public:
    /// A placeholder that creates nothing in the world.
    Trapdoor() = default;
    /// A flap of `size` (length, thickness) hinged at `position`, shut at `angle` degrees; when
    /// `flipped` the -x end is hinged and it opens towards larger angles, else the +x end and
    /// towards smaller ones.
    Trapdoor(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour, int angle,
             bool flipped);

    /// Lets the flap go; five updates later the motor drives it open.
    void activate() override;
    /// Sets the closing speed; the motor, if off, stays off.
    void deactivate() override;
    /// Follows the flap and switches the motor on five updates after an activate.
    void update() override;
    void followBody() override;

    /// The hinge between the anchor and the flap, whose motor and limits swing the flap; owned by
    /// the world.
    b2RevoluteJoint* revoluteJoint() const { return hinge; }

    b2RevoluteJointDef revoluteJointDef;
    /// Updates since the last activation or since the motor was last switched on, counted up
    /// to the release delay of 5 and no further.
    int updateCount = 0;
    /// True while not activated.
    bool closing = true;
    bool flipped = false;

private:
    b2RevoluteJoint* hinge = nullptr;
};
