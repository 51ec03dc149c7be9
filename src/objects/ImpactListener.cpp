#include "objects/ImpactListener.hpp"

#include "objects/BodyUserData.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"

#include <box2d/b2_contact.h>

#include <algorithm>
#include <cmath>

namespace
{
/// A drop into a pocket is heard even from a slow roll: the ball falls whatever its speed.
constexpr float kQuietestDrop = 0.4f;

/// What a body on the table is made of, as far as its sound goes.
enum class Material
{
    Ball,
    Cube,
    Wall,
    Mechanism,
};

Material materialOf(b2Body* body)
{
    // Of the bodies that touch anything, only the mechanisms' moving parts carry no record.
    const BodyUserData* record = userDataOf(body);
    if (record == nullptr)
        return Material::Mechanism;
    // Sensors never reach PreSolve, so a recorded static body is a wall.
    if (body->GetType() == b2_staticBody)
        return Material::Wall;
    const auto* moving = static_cast<const DynamicPolygon*>(record->object);
    return moving->isCube() ? Material::Cube : Material::Ball;
}

/// Whether the pair is `first` and `second` in either order.
bool isPair(Material a, Material b, Material first, Material second)
{
    return (a == first && b == second) || (a == second && b == first);
}
} // namespace

float ImpactListener::impactVolume(float speed)
{
    if (speed < kQuietSpeed)
        return 0.0f;
    // The square root lifts the common, moderate impacts well clear of the quiet end while the
    // hardest stay at full volume; it rises from 0 at the quiet speed, so there is no jump.
    return std::min(1.0f, std::sqrt((speed - kQuietSpeed) / (kLoudSpeed - kQuietSpeed)));
}

void ImpactListener::BeginContact(b2Contact* contact)
{
    game->BeginContact(contact);
    reportPocket(contact);
}

void ImpactListener::EndContact(b2Contact* contact)
{
    game->EndContact(contact);
}

void ImpactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    game->PostSolve(contact, impulse);
}

void ImpactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    game->PreSolve(contact, oldManifold);

    // Only points that appeared in this update are impacts; points that persist belong to a
    // resting or sliding contact.
    b2PointState before[b2_maxManifoldPoints];
    b2PointState now[b2_maxManifoldPoints];
    const b2Manifold* manifold = contact->GetManifold();
    b2GetPointStates(before, now, oldManifold, manifold);

    b2WorldManifold worldManifold;
    contact->GetWorldManifold(&worldManifold);
    b2Body* bodyA = contact->GetFixtureA()->GetBody();
    b2Body* bodyB = contact->GetFixtureB()->GetBody();
    float speed = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < manifold->pointCount; ++i)
    {
        if (now[i] != b2_addState)
            continue;
        // The normal points from A to B: B closing on A moves against it.
        const b2Vec2 point = worldManifold.points[i];
        const b2Vec2 relative = bodyB->GetLinearVelocityFromWorldPoint(point) -
                                bodyA->GetLinearVelocityFromWorldPoint(point);
        const float approach = -b2Dot(relative, worldManifold.normal);
        if (approach > speed)
        {
            speed = approach;
            x = point.x;
        }
    }
    const float volume = impactVolume(speed);
    if (volume <= 0.0f)
        return;

    // The surface struck gives the sound; the wooden cube adds its knock to whatever it hits.
    const Material a = materialOf(bodyA);
    const Material b = materialOf(bodyB);
    if (a == Material::Ball && b == Material::Ball)
        sink->play(SoundKind::BallClick, volume, x);
    else if (isPair(a, b, Material::Ball, Material::Cube))
        sink->play(SoundKind::CubeKnock, volume, x);
    else if (a == Material::Wall || b == Material::Wall)
        sink->play(SoundKind::Cushion, volume, x);
    else
        sink->play(SoundKind::Mechanism, volume, x);
    if (isPair(a, b, Material::Cube, Material::Wall) ||
        isPair(a, b, Material::Cube, Material::Mechanism))
        sink->play(SoundKind::CubeKnock, volume, x);
}

void ImpactListener::reportPocket(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
        return;
    const BodyUserData* recordA = userDataOf(fixtureA->GetBody());
    const BodyUserData* recordB = userDataOf(fixtureB->GetBody());
    if (recordA == nullptr || recordB == nullptr)
        return;
    const bool sensorIsA = fixtureA->IsSensor();
    const auto* sensor = static_cast<const Sensor*>(sensorIsA ? recordA->object : recordB->object);
    if (!sensor->isPocket)
        return;

    // The game's listener has just taken the visitor out of play or flagged its respawn; its
    // body still moves as it did when it reached the pocket.
    b2Body* visitorBody = (sensorIsA ? fixtureB : fixtureA)->GetBody();
    const auto* visitor = static_cast<const DynamicPolygon*>(userDataOf(visitorBody)->object);
    const float speed = visitorBody->GetLinearVelocity().Length();
    const float volume = kQuietestDrop + (1.0f - kQuietestDrop) * impactVolume(speed);
    sink->play(visitor->isCube() ? SoundKind::CubeDrop : SoundKind::BallDrop, volume,
               visitorBody->GetPosition().x);
}
