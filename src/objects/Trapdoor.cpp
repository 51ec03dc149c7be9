#include "objects/Trapdoor.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_world.h>

namespace
{
/// Half the side of the hinge's square, metres.
constexpr float kHingeHalfSide = 0.01f;
constexpr float kMaxMotorTorque = 100.0f;
constexpr float kFlapDamping = 1.0f;
/// The flap's motor speed, rad/s (a little under 2 pi).
constexpr float kFlapSpeed = 6.28308f;
/// How far the flap opens, degrees.
constexpr int kSwingDegrees = 45;
/// Updates after an activate before the motor drives the flap open.
constexpr int kReleaseUpdates = 5;
} // namespace

Trapdoor::Trapdoor(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour,
                   int angle, bool flipped)
{
    closing = true;
    isDynamic = true;
    this->flipped = flipped;

    createAnchorAndMovingBody(world, position, 0, kHingeHalfSide, size, collision::kFlapCategory,
                              collision::kFlapMask);

    // A flipped flap is hinged at its -x end and opens towards larger angles; otherwise the +x
    // end is hinged and it opens towards smaller ones. Either way it shuts at `angle`.
    revoluteJointDef.bodyA = body;
    revoluteJointDef.bodyB = movingBody;
    revoluteJointDef.collideConnected = false;
    revoluteJointDef.localAnchorA.SetZero();
    revoluteJointDef.localAnchorB.Set(flipped ? -size.x / 2.0f : size.x / 2.0f, 0.0f);
    revoluteJointDef.referenceAngle = 0.0f;

    movingBody->SetAngularDamping(kFlapDamping);

    revoluteJointDef.enableMotor = true;
    revoluteJointDef.maxMotorTorque = kMaxMotorTorque;
    revoluteJointDef.enableLimit = true;
    if (flipped)
    {
        revoluteJointDef.motorSpeed = -kFlapSpeed;
        revoluteJointDef.lowerAngle = static_cast<float>(angle) * kDegreesToRadians;
        revoluteJointDef.upperAngle = static_cast<float>(angle + kSwingDegrees) * kDegreesToRadians;
    }
    else
    {
        revoluteJointDef.motorSpeed = kFlapSpeed;
        revoluteJointDef.lowerAngle = static_cast<float>(angle - kSwingDegrees) * kDegreesToRadians;
        revoluteJointDef.upperAngle = static_cast<float>(angle) * kDegreesToRadians;
    }
    hinge = static_cast<b2RevoluteJoint*>(world->CreateJoint(&revoluteJointDef));

    setPosition(position);
    setSize(size);
    setOrigin(size / 2.0f);
    setRotation(body->GetAngle() * kRadiansToDegrees);
    setFillColor(colour);
}

void Trapdoor::activate()
{
    hinge->SetMotorSpeed(flipped ? kFlapSpeed : -kFlapSpeed);
    hinge->EnableMotor(false);
    closing = false;
    updateCount = 0;
}

void Trapdoor::deactivate()
{
    hinge->SetMotorSpeed(flipped ? -kFlapSpeed : kFlapSpeed);
    closing = true;
}

void Trapdoor::update()
{
    followBody();

    // Only reaching the delay matters, so the count stops there: shut for years, it would
    // otherwise overflow.
    if (updateCount < kReleaseUpdates)
        ++updateCount;
    if (updateCount >= kReleaseUpdates && !closing)
    {
        hinge->EnableMotor(true);
        updateCount = 0;
    }
}

void Trapdoor::followBody()
{
    const b2Vec2 position = movingBody->GetPosition();
    setPosition(position.x, position.y);
    setRotation(movingBody->GetAngle() * kRadiansToDegrees);
}
