#include "objects/PhysicalObject.hpp"

void PhysicalObject::draw(sf::RenderTarget&, sf::RenderStates) const {}

void PhysicalObject::activate() {}

void PhysicalObject::deactivate() {}

void PhysicalObject::update() {}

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
