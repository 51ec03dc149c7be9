/*
 * Builds a cross from two bodies and keeps two rectangles on them. The motor acts between the
 * anchor and the first arm, and the weld carries the second arm round with it. activate changes
 * the motor speed in the joint, the world step turns the bodies, and update then copies their
 * positions and angles to the rectangles.
 */
#include "objects/Spinner.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_world.h>

#include <iostream>

namespace
{
constexpr float kMaxMotorTorque = 1000.0f;
constexpr float kFirstArmDamping = 1.0f;
/// The second arm's rectangle is the first's, turned a quarter turn further.
constexpr float kQuarterTurnDegrees = 90.0f;
} // namespace

Spinner::Spinner(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour,
                 int direction)
{
    isDynamic = true;

    // The anchor and the first arm come first, unturned; the second arm after them.
    createAnchorAndMovingBody(world, position, 0, kAnchorHalfSide, size,
                              collision::kMechanismCategory, collision::kMechanismMask);

    b2BodyDef armDef = makeBodyDef(position, 0.0f);
    secondArmBody = world->CreateBody(&armDef);
    // The half extents are swapped to lay this arm across the first: a size of (2, 0.2) gives 0.1
    // and 1. Its body angle therefore starts at 0, like the first arm's.
    secondArmShape.SetAsBox(size.y / 2.0f, size.x / 2.0f);
    secondArmShape.m_radius = 0.0f;
    b2FixtureDef secondArmFixture =
        makeFixtureDef(&secondArmShape, collision::kMechanismCategory, collision::kMechanismMask);
    secondArmBody->CreateFixture(&secondArmFixture);

    revoluteJointDef.bodyA = body;
    revoluteJointDef.bodyB = movingBody;
    revoluteJointDef.collideConnected = false;
    revoluteJointDef.localAnchorA.SetZero();
    revoluteJointDef.localAnchorB.SetZero();
    revoluteJointDef.referenceAngle = 0.0f;
    revoluteJointDef.enableLimit = false;
    revoluteJointDef.enableMotor = true;
    revoluteJointDef.maxMotorTorque = kMaxMotorTorque;
    // A direction of 1 gives 2 rad/s and -1 gives -2. With 0 the motor holds the cross still, and
    // activate has nothing to reverse.
    revoluteJointDef.motorSpeed = static_cast<float>(direction * speedFactor);

    movingBody->SetAngularDamping(kFirstArmDamping);
    pivot = static_cast<b2RevoluteJoint*>(world->CreateJoint(&revoluteJointDef));

    // A rigid weld: zero stiffness and damping.
    weldJointDef.bodyA = movingBody;
    weldJointDef.bodyB = secondArmBody;
    weldJointDef.collideConnected = false;
    weldJointDef.localAnchorA.SetZero();
    weldJointDef.localAnchorB.SetZero();
    // Zero because the quarter turn is in the second arm's shape, not in its body's angle.
    weldJointDef.referenceAngle = 0.0f;
    weldJointDef.stiffness = 0.0f;
    weldJointDef.damping = 0.0f;
    weldJoint = world->CreateJoint(&weldJointDef);

    setPosition(position);
    setSize(size);
    setOrigin(size / 2.0f);
    setRotation(movingBody->GetAngle() * kRadiansToDegrees);
    setFillColor(colour);

    secondArm.setPosition(position);
    secondArm.setSize(size);
    secondArm.setOrigin(size / 2.0f);
    // This rectangle has the first arm's size, unlike the swapped physics shape, so it needs the
    // extra quarter turn to cover its body.
    secondArm.setRotation(secondArmBody->GetAngle() * kRadiansToDegrees + kQuarterTurnDegrees);
    secondArm.setFillColor(colour);
}

void Spinner::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    const sf::RectangleShape firstArm(*this);
    target.draw(firstArm, sf::RenderStates::Default);
    target.draw(secondArm, sf::RenderStates::Default);
}

void Spinner::activate()
{
    std::cout << "Invert direction" << std::endl;
    // A second activate restores the earlier direction. The inherited empty deactivate leaves it
    // alone when the contact ends.
    pivot->SetMotorSpeed(-pivot->GetMotorSpeed());
}

void Spinner::update()
{
    followBody();
}

void Spinner::followBody()
{
    const b2Vec2 firstPosition = movingBody->GetPosition();
    const b2Vec2 secondPosition = secondArmBody->GetPosition();
    setPosition(firstPosition.x, firstPosition.y);
    secondArm.setPosition(secondPosition.x, secondPosition.y);
    setRotation(movingBody->GetAngle() * kRadiansToDegrees);
    secondArm.setRotation(secondArmBody->GetAngle() * kRadiansToDegrees + kQuarterTurnDegrees);
}
