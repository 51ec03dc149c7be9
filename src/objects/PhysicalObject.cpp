/*
 * Gives scene objects empty default behaviour and one place where their body and fixture
 * definitions are filled in. Definitions are plain values that create nothing: the caller passes
 * them to the world or to a body, as createStaticBox does in turn.
 */
#include "objects/PhysicalObject.hpp"

#include "objects/CollisionFilter.hpp"

#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

void PhysicalObject::draw(sf::RenderTarget&, sf::RenderStates) const {}

void PhysicalObject::activate() {}

// Empty by default, so a trigger can link an object that reacts only to activate, such as the
// spinner.
void PhysicalObject::deactivate() {}

void PhysicalObject::update() {}

void PhysicalObject::followBody() {}

b2BodyDef PhysicalObject::makeBodyDef(sf::Vector2f position, float angleDegrees) const
{
    b2BodyDef def;
    def.type = isDynamic ? b2_dynamicBody : b2_staticBody;
    def.position.Set(position.x, position.y);
    def.angle = angleDegrees * kDegreesToRadians;
    def.linearVelocity.SetZero();
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.0f;
    def.userData.pointer = 0;
    return def;
}

b2FixtureDef PhysicalObject::makeFixtureDef(const b2Shape* shape, uint16 categoryBits,
                                            uint16 maskBits) const
{
    return makeFixtureDef(shape, false, categoryBits, maskBits);
}

b2FixtureDef PhysicalObject::makeFixtureDef(const b2Shape* shape, bool isSensor,
                                            uint16 categoryBits, uint16 maskBits) const
{
    b2FixtureDef def;
    // Only the pointer is stored here. Box2D clones the shape in CreateFixture, so the shape must
    // live until that call and may go afterwards.
    def.shape = shape;
    def.density = density;
    def.friction = friction;
    def.restitution = restitution;
    def.isSensor = isSensor;
    def.filter.categoryBits = categoryBits;
    def.filter.maskBits = maskBits;
    def.filter.groupIndex = 0;
    def.userData.pointer = 0;
    return def;
}

void PhysicalObject::createStaticBox(b2World* world, sf::Vector2f position, sf::Vector2f size,
                                     bool isSensor)
{
    // The type comes out static because isDynamic is still false; an object that set it first
    // would get a dynamic box.
    b2BodyDef bodyDef = makeBodyDef(position, 0.0f);
    body = world->CreateBody(&bodyDef);

    b2PolygonShape box;
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    box.m_radius = 0.0f;
    b2FixtureDef fixtureDef =
        makeFixtureDef(&box, isSensor, collision::kStaticCategory, collision::kStaticMask);
    body->CreateFixture(&fixtureDef);
}
