/*
 * Works out how discs bounce off each other and off cushions by repeating Box2D's contact
 * arithmetic on plain Disc values. The touch builders turn positions into normals and contact
 * points, solveTouches then changes velocities and spins, and separate changes positions alone. A
 * Touch points at its discs without owning them, so they must stay where they are in memory until
 * the touches are solved.
 */
#include "bot/ContactSolver.hpp"

#include <box2d/b2_common.h>

#include <algorithm>

namespace
{
float cross(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

b2Vec2 cross(float w, const b2Vec2& r)
{
    return b2Vec2(-w * r.y, w * r.x);
}
} // namespace

Touch cushionTouch(Disc& disc, int cushion, const PhysicsRules& rules)
{
    // The engine puts the point midway between the face and the disc's surface.
    const b2Vec2 normal = inwardNormal(cushion);
    const float distance = distanceFromCushion(disc.position, cushion, rules);
    // The first disc stays null, which solveTouches treats as a body of infinite mass at rest.
    Touch touch;
    touch.second = &disc;
    touch.normal = normal;
    const b2Vec2 onFace = disc.position - distance * normal;
    const b2Vec2 surface = disc.position - disc.radius * normal;
    // With radius 0.3 and the centre 0.28 from the face, the point lies 0.29 from the centre.
    touch.point = 0.5f * (onFace + surface);
    return touch;
}

Touch discTouch(Disc& a, Disc& b)
{
    Touch touch;
    touch.first = &a;
    touch.second = &b;
    b2Vec2 normal = b.position - a.position;
    // Coincident centres give no direction, so the x axis stands in to keep the normal a unit
    // vector.
    if (normal.Normalize() <= 0.0f)
        normal.Set(1.0f, 0.0f);
    touch.normal = normal;
    const b2Vec2 surfaceA = a.position + a.radius * normal;
    const b2Vec2 surfaceB = b.position - b.radius * normal;
    touch.point = 0.5f * (surfaceA + surfaceB);
    return touch;
}

std::vector<Touch> cushionTouches(Disc& disc, const PhysicsRules& rules)
{
    std::vector<Touch> touches;
    for (int face = 0; face < kCushionCount; ++face)
    {
        // A disc in a corner yields two touches, which have to be solved together because both
        // change its velocity.
        if (distanceFromCushion(disc.position, face, rules) <= disc.radius)
            touches.push_back(cushionTouch(disc, face, rules));
    }
    return touches;
}

void solveTouches(const std::vector<Touch>& touches, const PhysicsRules& rules)
{
    struct Row
    {
        b2Vec2 rA;
        b2Vec2 rB;
        b2Vec2 tangent;
        float normalMass;
        float tangentMass;
        float bias;
        float normalImpulse;
        float tangentImpulse;
    };
    // An inverse mass of zero makes a cushion drop out of the sums below without a special case.
    const auto invMass = [](const Disc* disc) { return disc ? 1.0f / disc->mass : 0.0f; };
    const auto invInertia = [](const Disc* disc) { return disc ? 1.0f / disc->inertia() : 0.0f; };
    const auto velocityAt = [](const Disc* disc, const b2Vec2& r)
    { return disc ? disc->velocity + cross(disc->angularVelocity, r) : b2Vec2(0.0f, 0.0f); };
    const auto apply = [&](const Touch& touch, const Row& row, const b2Vec2& impulse)
    {
        if (touch.first)
        {
            touch.first->velocity -= invMass(touch.first) * impulse;
            touch.first->angularVelocity -= invInertia(touch.first) * cross(row.rA, impulse);
        }
        touch.second->velocity += invMass(touch.second) * impulse;
        touch.second->angularVelocity += invInertia(touch.second) * cross(row.rB, impulse);
    };

    std::vector<Row> rows;
    for (const Touch& touch : touches)
    {
        Row row;
        row.rA = touch.first ? touch.point - touch.first->position : b2Vec2(0.0f, 0.0f);
        row.rB = touch.point - touch.second->position;
        row.tangent.Set(touch.normal.y, -touch.normal.x);
        const float mA = invMass(touch.first);
        const float mB = invMass(touch.second);
        const float iA = invInertia(touch.first);
        const float iB = invInertia(touch.second);
        const float rnA = cross(row.rA, touch.normal);
        const float rnB = cross(row.rB, touch.normal);
        // Between circles the arm is parallel to the normal, so the spin terms vanish: two discs
        // of mass 1 give 0.5.
        row.normalMass = 1.0f / (mA + mB + iA * rnA * rnA + iB * rnB * rnB);
        const float rtA = cross(row.rA, row.tangent);
        const float rtB = cross(row.rB, row.tangent);
        row.tangentMass = 1.0f / (mA + mB + iA * rtA * rtA + iB * rtB * rtB);
        const float closing =
            b2Dot(touch.normal, velocityAt(touch.second, row.rB) - velocityAt(touch.first, row.rA));
        // Closing speeds are negative, and all are read before any impulse is applied. With
        // restitution 0.5 and a threshold of 1, closing at -2 gives a bias of 1, the parting speed
        // to reach; closing at -0.8 gives 0, so the discs merely stop approaching.
        row.bias = closing < -rules.restitutionThreshold ? -rules.restitution * closing : 0.0f;
        row.normalImpulse = 0.0f;
        row.tangentImpulse = 0.0f;
        rows.push_back(row);
    }

    for (int iteration = 0; iteration < rules.velocityIterations; ++iteration)
    {
        for (std::size_t i = 0; i < touches.size(); ++i)
        {
            const Touch& touch = touches[i];
            Row& row = rows[i];
            b2Vec2 slip = velocityAt(touch.second, row.rB) - velocityAt(touch.first, row.rA);
            // The limit follows the normal impulse gathered so far, which starts at zero, so
            // friction first acts in the second iteration.
            const float limit = rules.friction * row.normalImpulse;
            const float tangentImpulse = b2Clamp(
                row.tangentImpulse - row.tangentMass * b2Dot(slip, row.tangent), -limit, limit);
            apply(touch, row, (tangentImpulse - row.tangentImpulse) * row.tangent);
            row.tangentImpulse = tangentImpulse;

            slip = velocityAt(touch.second, row.rB) - velocityAt(touch.first, row.rA);
            const float closing = b2Dot(slip, touch.normal);
            // The running total is clamped, not the step, so a later iteration can take back an
            // earlier push but never pull the bodies together. A total of 3 corrected by -5
            // becomes 0, and -3 is applied.
            const float normalImpulse =
                std::max(row.normalImpulse - row.normalMass * (closing - row.bias), 0.0f);
            apply(touch, row, (normalImpulse - row.normalImpulse) * touch.normal);
            row.normalImpulse = normalImpulse;
        }
    }
}

void collide(Disc& a, Disc& b, const PhysicsRules& rules)
{
    solveTouches({discTouch(a, b)}, rules);
}

void separate(Disc& a, Disc& b, const PhysicsRules& rules)
{
    const float invMassA = 1.0f / a.mass;
    const float invMassB = 1.0f / b.mass;
    for (int i = 0; i < rules.positionIterations; ++i)
    {
        b2Vec2 normal = b.position - a.position;
        const float distance = normal.Normalize();
        const float separation = distance - a.radius - b.radius;
        // Only overlap beyond the slop is corrected, a fraction at a time, and the upper bound of
        // zero keeps discs from being drawn together.
        const float correction =
            b2Clamp(b2_baumgarte * (separation + b2_linearSlop), -b2_maxLinearCorrection, 0.0f);
        const float impulse = -correction / (invMassA + invMassB);
        // The lighter disc moves further: for masses 1 and 3, a correction of -0.04 moves them
        // 0.03 and 0.01.
        a.position -= invMassA * impulse * normal;
        b.position += invMassB * impulse * normal;
        // This tests the overlap measured before the push just made.
        if (separation >= -kSettledOverlap)
            return;
    }
}

bool touching(const Disc& a, const Disc& b)
{
    const float reach = a.radius + b.radius;
    return b2DistanceSquared(a.position, b.position) < reach * reach;
}
