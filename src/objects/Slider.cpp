#include "objects/Slider.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_world.h>

#include <cmath>

namespace
{
/// Half the side of the anchor's square, metres.
constexpr float kAnchorHalfSide = 0.005f;
constexpr float kMaxMotorForce = 100.0f;
constexpr float kBarDamping = 10.0f;
/// Updates to wait after a reversal before testing again.
constexpr int kReverseCooldown = 60;
} // namespace

Slider::Slider(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour,
               int angle, float range)
{
    isDynamic = true;
    centreX = position.x;
    this->range = range;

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
    jointDef.enableLimit = false;
    jointDef.lowerTranslation = 0.0f;
    jointDef.upperTranslation = 0.0f;
    jointDef.enableMotor = true;
    jointDef.maxMotorForce = kMaxMotorForce;
    jointDef.motorSpeed = speed;

    movingBody->SetLinearDamping(kBarDamping);
    joint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jointDef));

    setPosition(position);
    setSize(size);
    setOrigin(size / 2.0f);
    setRotation(0.0f);
    setFillColor(colour);
}

void Slider::createAnchorAndMovingBody(b2World* world, sf::Vector2f position, int angleDegrees,
                                       float anchorHalfSide, sf::Vector2f size,
                                       uint16 movingCategory, uint16 movingMask)
{
    anchorBodyDef.position.Set(position.x, position.y);
    anchorBodyDef.angle = static_cast<float>(angleDegrees) * kDegreesToRadians;
    anchorBodyDef.type = b2_staticBody;
    body = world->CreateBody(&anchorBodyDef);

    b2BodyDef movingDef = makeBodyDef(position, 0.0f);
    movingBody = world->CreateBody(&movingDef);

    anchorShape.SetAsBox(anchorHalfSide, anchorHalfSide);
    anchorShape.m_radius = 0.0f;
    movingShape.SetAsBox(size.x / 2.0f, size.y / 2.0f);
    movingShape.m_radius = 0.0f;

    b2FixtureDef anchorFixture =
        makeFixtureDef(&anchorShape, collision::kAnchorCategory, collision::kAnchorMask);
    body->CreateFixture(&anchorFixture);
    b2FixtureDef movingFixture = makeFixtureDef(&movingShape, movingCategory, movingMask);
    movingBody->CreateFixture(&movingFixture);
}

void Slider::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    const sf::RectangleShape plain(*this);
    target.draw(plain, sf::RenderStates::Default);
}

void Slider::update()
{
    const b2Vec2 position = movingBody->GetPosition();
    setPosition(position.x, position.y);

    if (reverseCooldown > 0)
        --reverseCooldown;
    if (reverseCooldown == 0)
    {
        // The sign comes from the side the bar is on, so a bar held outside keeps pointing in.
        if (position.x > centreX + range)
        {
            speed = -std::fabs(speed);
            reverseCooldown = kReverseCooldown;
        }
        else if (position.x < centreX - range)
        {
            speed = std::fabs(speed);
            reverseCooldown = kReverseCooldown;
        }
    }
    joint->SetMotorSpeed(speed);

    setRotation(movingBody->GetAngle() * kRadiansToDegrees);
}
