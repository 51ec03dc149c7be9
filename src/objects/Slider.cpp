/*
 * Drives a bar along one axis with a joint motor. After each world step, update moves the
 * rectangle onto the bar, applies the reversal rule to the stored speed and hands the result to
 * the joint for the next step.
 */
#include "objects/Slider.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_world.h>

namespace
{
constexpr float kMaxMotorForce = 100.0f;
constexpr float kBarDamping = 10.0f;
} // namespace

Slider::Slider(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour,
               int angle, float range)
{
    isDynamic = true;
    startX = position.x;
    reach = range;

    createAnchorAndMovingBody(world, position, angle, kAnchorHalfSide, size,
                              collision::kMechanismCategory, collision::kMechanismMask);

    // The axis is the anchor's x axis, which the anchor's angle turns into the slide direction.
    jointDef.bodyA = body;
    jointDef.bodyB = movingBody;
    jointDef.collideConnected = false;
    jointDef.localAnchorA.SetZero();
    jointDef.localAnchorB.SetZero();
    jointDef.localAxisA.Set(1.0f, 0.0f);
    jointDef.referenceAngle = 0.0f;
    // With no joint limit, the travel is bounded by the reversal in update, so the bar can pass
    // its range a little before it turns.
    jointDef.enableLimit = false;
    jointDef.lowerTranslation = 0.0f;
    jointDef.upperTranslation = 0.0f;
    jointDef.enableMotor = true;
    jointDef.maxMotorForce = kMaxMotorForce;
    jointDef.motorSpeed = motorSpeed;

    movingBody->SetLinearDamping(kBarDamping);
    prismatic = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jointDef));

    setPosition(position);
    setSize(size);
    setOrigin(size / 2.0f);
    setRotation(0.0f);
    setFillColor(colour);
}

void Slider::update()
{
    followBody();
    // With startX 1, reach 2 and speed 1.25, an x of 3.01 turns the speed to -1.25 and sets the
    // cooldown to 60; the next test comes 60 updates later.
    turnRoundPastRange(movingBody->GetPosition().x, startX, reach, motorSpeed, cooldown);
    prismatic->SetMotorSpeed(motorSpeed);
}

void Slider::followBody()
{
    const b2Vec2 position = movingBody->GetPosition();
    setPosition(position.x, position.y);
    setRotation(movingBody->GetAngle() * kRadiansToDegrees);
}
