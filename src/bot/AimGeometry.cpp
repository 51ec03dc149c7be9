#include "bot/AimGeometry.hpp"

#include "bot/AimDial.hpp"
#include "bot/ContactSolver.hpp"
#include "bot/MotionModel.hpp"

#include <algorithm>
#include <cmath>

namespace
{
/// Room left between balls that must pass each other, metres.
constexpr float kPassingRoom = 0.005f;
/// How far inside the corner of a pocket's reachable area a ball is sent, metres.
constexpr float kPocketDepth = 0.04f;
/// The speed the aim and bank geometry assume, m/s.
constexpr float kTypicalSpeed = 3.0f;
/// Points of a cushion tried when looking for a bank, and refinements of a found one.
constexpr int kBankSamples = 48;
constexpr int kBankRefinements = 12;
/// How far a ball sinks into a cushion as it bounces, metres: the engine catches it 1.5 cm in
/// and pushes it most of the way out.
constexpr float kBounceDepth = 0.006f;
/// A spinner or the slider this close to a pocket (beyond its own reach) guards it, metres.
constexpr float kGuardReach = 0.5f;

} // namespace

b2Vec2 direction(float angle)
{
    return b2Vec2(std::cos(angle), std::sin(angle));
}

float angleOf(const b2Vec2& v)
{
    return std::atan2(v.y, v.x);
}

float distanceToSegment(const b2Vec2& point, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 ab = b - a;
    const float lengthSquared = b2Dot(ab, ab);
    const float t =
        lengthSquared > 0.0f ? b2Clamp(b2Dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return b2Distance(point, a + t * ab);
}

bool clearPath(const TableView& view, const b2Vec2& a, const b2Vec2& b, float radius, int skip)
{
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        const BallState& ball = view.balls[i];
        if (!ball.inPlay || static_cast<int>(i) == skip)
            continue;
        if (distanceToSegment(ball.position, a, b) < radius + ball.radius + kPassingRoom)
            return false;
    }
    return distanceToSegment(view.cube.position, a, b) > radius + view.cube.radius;
}

b2Vec2 pocketAim(const TableView& view, int pocket)
{
    const Area& area = view.pockets[static_cast<std::size_t>(pocket)];
    const float middleX = 0.5f * (view.rules.left + view.rules.right);
    const float middleY = 0.5f * (view.rules.top + view.rules.bottom);
    const float inX = area.centre.x < middleX ? 1.0f : -1.0f;
    const float inY = area.centre.y < middleY ? 1.0f : -1.0f;
    return b2Vec2(area.centre.x + inX * (area.halfSize.x - kPocketDepth),
                  area.centre.y + inY * (area.halfSize.y - kPocketDepth));
}

bool pocketOpen(const TableView& view, int pocket)
{
    // A flap that is not open blocks the pocket it stands in front of.
    const b2Vec2 centre = view.pockets[static_cast<std::size_t>(pocket)].centre;
    for (const FlapState& flap : view.flaps)
    {
        if (!flap.open && b2Distance(flap.position, centre) < 2.0f * flap.flap.reach())
            return false;
    }
    return true;
}

bool pocketGuarded(const TableView& view, int pocket)
{
    const b2Vec2 centre = view.pockets[static_cast<std::size_t>(pocket)].centre;
    for (const SpinnerState& spinner : view.spinners)
    {
        for (const Outline& arm : spinner.arms)
        {
            if (b2Distance(spinner.centre, centre) < arm.reach() + kGuardReach)
                return true;
        }
    }
    const SliderState& slider = view.slider;
    const float reach = slider.bar.reach() + kGuardReach;
    if (slider.axis.x == 0.0f)
        return b2Distance(centre, slider.position) < reach;
    // The bar's centre runs along its axis while its x stays within range of centreX.
    const float halfRun = slider.range / std::fabs(slider.axis.x);
    const b2Vec2 middle =
        slider.position + ((slider.centreX - slider.position.x) / slider.axis.x) * slider.axis;
    return distanceToSegment(centre, middle - halfRun * slider.axis,
                             middle + halfRun * slider.axis) < reach;
}

b2Vec2 ghostPosition(const TableView& view, int target, float objectDirection)
{
    const BallState& ball = view.balls[static_cast<std::size_t>(target)];
    return ball.position - (view.cue.radius + ball.radius) * direction(objectDirection);
}

float ghostAim(const TableView& view, int target, const b2Vec2& cuePosition, float objectDirection,
               float cueSpeed)
{
    const BallState& ball = view.balls[static_cast<std::size_t>(target)];
    const b2Vec2 ghost = ghostPosition(view, target, objectDirection);
    const float aim = angleOf(ghost - cuePosition);

    Disc cue;
    cue.position = ghost;
    cue.velocity = cueSpeed * direction(aim);
    cue.radius = view.cue.radius;
    cue.mass = view.cue.mass;
    Disc object(ball);
    object.velocity.SetZero();
    object.angularVelocity = 0.0f;
    collide(cue, object, view.rules);
    if (object.velocity.LengthSquared() <= 0.0f)
        return aim;
    const float thrown = wrapAngle(angleOf(object.velocity) - objectDirection);
    const b2Vec2 corrected =
        ball.position - (view.cue.radius + ball.radius) * direction(objectDirection - thrown);
    return angleOf(corrected - cuePosition);
}

std::optional<std::pair<b2Vec2, float>> bankPoint(const TableView& view, const b2Vec2& from,
                                                  const b2Vec2& to, float radius, int cushion)
{
    const PhysicsRules& rules = view.rules;
    const b2Vec2 normal = inwardNormal(cushion);
    const bool vertical = normal.x != 0.0f;
    // The line the ball's centre bounces on, a little into the cushion as the engine lets it
    // sink before it bounces, and the line's extent.
    const float reach = radius - kBounceDepth;
    const float line = cushion == kLeftCushion    ? rules.left + reach
                       : cushion == kRightCushion ? rules.right - reach
                       : cushion == kTopCushion   ? rules.top + reach
                                                  : rules.bottom - reach;
    const float low = (vertical ? rules.top : rules.left) + radius;
    const float high = (vertical ? rules.bottom : rules.right) - radius;
    const auto pointAt = [&](float t) { return vertical ? b2Vec2(line, t) : b2Vec2(t, line); };
    Disc ball;
    ball.radius = radius;
    ball.mass = 1.0f;
    // Signed miss of `to` by the way off the cushion at t; also how much speed is kept.
    const auto miss = [&](float t, float* kept)
    {
        const b2Vec2 point = pointAt(t);
        ball.position = point;
        ball.velocity = kTypicalSpeed / b2Distance(point, from) * (point - from);
        ball.angularVelocity = 0.0f;
        solveTouches({cushionTouch(ball, cushion, rules)}, rules);
        if (kept != nullptr)
            *kept = ball.velocity.Length() / kTypicalSpeed;
        const b2Vec2 out = ball.velocity;
        const b2Vec2 toTarget = to - point;
        return b2Dot(out, toTarget) > 0.0f ? out.x * toTarget.y - out.y * toTarget.x : NAN;
    };

    float previousT = low;
    float previous = miss(low, nullptr);
    for (int i = 1; i <= kBankSamples; ++i)
    {
        const float t = low + (high - low) * static_cast<float>(i) / kBankSamples;
        const float value = miss(t, nullptr);
        if (!std::isnan(value) && !std::isnan(previous) && (value > 0.0f) != (previous > 0.0f))
        {
            float a = previousT;
            float b = t;
            float valueA = previous;
            for (int j = 0; j < kBankRefinements; ++j)
            {
                const float middle = 0.5f * (a + b);
                const float valueMiddle = miss(middle, nullptr);
                if (std::isnan(valueMiddle))
                    break;
                if ((valueMiddle > 0.0f) == (valueA > 0.0f))
                {
                    a = middle;
                    valueA = valueMiddle;
                }
                else
                    b = middle;
            }
            float kept = 0.0f;
            const float t0 = 0.5f * (a + b);
            miss(t0, &kept);
            return std::make_pair(pointAt(t0), kept);
        }
        previousT = t;
        previous = value;
    }
    return std::nullopt;
}
