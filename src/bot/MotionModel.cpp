#include "bot/MotionModel.hpp"

#include "bot/ContactSolver.hpp"

#include <box2d/b2_common.h>

#include <algorithm>
#include <cmath>

namespace
{
/// The time-of-impact pass stops a disc this far into a cushion, metres, give or take the
/// tolerance, and then pushes it out more firmly than the step does, in up to so many rounds,
/// until the overlap is below the last value.
constexpr float kImpactDepth = 3.0f * b2_linearSlop;
constexpr float kImpactTolerance = 0.25f * b2_linearSlop;
constexpr int kImpactIterations = 20;
constexpr float kImpactSettled = 1.5f * b2_linearSlop;
/// Cushions met within one step; a ball in a corner can meet two.
constexpr int kMostBouncesPerStep = 3;

/// The time-of-impact pass's own position correction, firmer than the step's.
void pushOutAtImpact(Disc& disc, int face, const PhysicsRules& rules)
{
    for (int i = 0; i < kImpactIterations; ++i)
    {
        const float separation = distanceFromCushion(disc.position, face, rules) - disc.radius;
        const float correction =
            b2Clamp(b2_toiBaumgarte * (separation + b2_linearSlop), -b2_maxLinearCorrection, 0.0f);
        disc.position -= correction * inwardNormal(face);
        if (separation >= -kImpactSettled)
            break;
    }
}

/// The step's position correction for the cushions touched as the step began.
void pushOutOfResting(Disc& disc, const std::vector<int>& faces, const PhysicsRules& rules)
{
    if (faces.empty())
        return;
    for (int i = 0; i < rules.positionIterations; ++i)
    {
        float deepest = 0.0f;
        for (int face : faces)
        {
            const float separation = distanceFromCushion(disc.position, face, rules) - disc.radius;
            deepest = std::min(deepest, separation);
            const float correction =
                b2Clamp(b2_baumgarte * (separation + b2_linearSlop), -b2_maxLinearCorrection, 0.0f);
            disc.position -= correction * inwardNormal(face);
        }
        if (deepest >= -kSettledOverlap)
            break;
    }
}
} // namespace

b2Vec2 inwardNormal(int cushion)
{
    switch (cushion)
    {
    case kLeftCushion:
        return b2Vec2(1.0f, 0.0f);
    case kRightCushion:
        return b2Vec2(-1.0f, 0.0f);
    case kTopCushion:
        return b2Vec2(0.0f, 1.0f);
    default:
        return b2Vec2(0.0f, -1.0f);
    }
}

float distanceFromCushion(const b2Vec2& point, int cushion, const PhysicsRules& rules)
{
    switch (cushion)
    {
    case kLeftCushion:
        return point.x - rules.left;
    case kRightCushion:
        return rules.right - point.x;
    case kTopCushion:
        return point.y - rules.top;
    default:
        return rules.bottom - point.y;
    }
}

void damp(Disc& disc, const PhysicsRules& rules)
{
    disc.velocity *= 1.0f / (1.0f + rules.step * rules.linearDamping);
    disc.angularVelocity *= 1.0f / (1.0f + rules.step * rules.angularDamping);
}

int advance(Disc& disc, const PhysicsRules& rules)
{
    // Cushions the disc touched as the step began are the contact solver's: it bounces the disc
    // off them and afterwards pushes it out of them a little.
    std::vector<int> resting;
    for (int face = 0; face < kCushionCount; ++face)
    {
        if (distanceFromCushion(disc.position, face, rules) <= disc.radius)
            resting.push_back(face);
    }
    std::vector<Touch> touches;
    for (int face : resting)
        touches.push_back(cushionTouch(disc, face, rules));
    solveTouches(touches, rules);

    // A disc that ended the last step just at the impact distance is taken up by the
    // time-of-impact pass at once: pushed out, then moved through the whole step again.
    const float impact = disc.radius - kImpactDepth;
    bool caughtAtStart = false;
    for (int face = 0; face < kCushionCount; ++face)
    {
        if (std::fabs(distanceFromCushion(disc.position, face, rules) - impact) <= kImpactTolerance)
        {
            pushOutAtImpact(disc, face, rules);
            caughtAtStart = true;
        }
    }

    // The time-of-impact pass stops a disc where it comes within the impact distance of a
    // cushion, pushes it out, bounces it off and lets it go on for the rest of the step.
    float timeLeft = rules.step;
    int bounces = 0;
    while (timeLeft > 0.0f && bounces < kMostBouncesPerStep)
    {
        float hitTime = timeLeft;
        int hitFace = -1;
        for (int face = 0; face < kCushionCount; ++face)
        {
            const float distance = distanceFromCushion(disc.position, face, rules);
            const float approach = -b2Dot(disc.velocity, inwardNormal(face));
            if (approach <= 0.0f || distance <= impact + kImpactTolerance)
                continue;
            if (distance - approach * timeLeft >= impact - kImpactTolerance)
                continue;
            const float time = (distance - impact) / approach;
            if (time < hitTime)
            {
                hitTime = time;
                hitFace = face;
            }
        }
        disc.position += hitTime * disc.velocity;
        timeLeft -= hitTime;
        if (hitFace < 0)
            break;
        pushOutAtImpact(disc, hitFace, rules);
        solveTouches({cushionTouch(disc, hitFace, rules)}, rules);
        ++bounces;
    }

    if (!caughtAtStart)
        pushOutOfResting(disc, resting, rules);
    return bounces;
}

void roll(Disc& disc, const PhysicsRules& rules, float& slowSeconds)
{
    if (disc.velocity.LengthSquared() == 0.0f && disc.angularVelocity == 0.0f)
        return;
    damp(disc, rules);
    advance(disc, rules);
    const bool slow =
        disc.velocity.LengthSquared() <= b2_linearSleepTolerance * b2_linearSleepTolerance &&
        disc.angularVelocity * disc.angularVelocity <=
            b2_angularSleepTolerance * b2_angularSleepTolerance;
    slowSeconds = slow ? slowSeconds + rules.step : 0.0f;
    if (slowSeconds >= b2_timeToSleep)
    {
        disc.velocity.SetZero();
        disc.angularVelocity = 0.0f;
    }
}

void rollToRest(Disc& disc, const PhysicsRules& rules)
{
    // A ball that never falls asleep (it spins on) is as good as stopped after this long.
    constexpr int kMostSteps = 1200;
    float slowSeconds = 0.0f;
    for (int step = 0; step < kMostSteps; ++step)
    {
        roll(disc, rules, slowSeconds);
        if (disc.velocity.LengthSquared() == 0.0f)
            break;
    }
    disc.velocity.SetZero();
    disc.angularVelocity = 0.0f;
}

void settleBalls(TableView& view)
{
    for (BallState& ball : view.balls)
    {
        if (!ball.inPlay)
            continue;
        Disc disc(ball);
        rollToRest(disc, view.rules);
        ball = disc;
    }
}
