#include "bot/CubeSweep.hpp"

#include "bot/AimGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace
{
/// Room left between the cube's outline and a ball beside its way, metres.
constexpr float kSweepRoom = 0.05f;

float signOf(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}
} // namespace

bool cubeSweepsClear(const TableView& view, const b2Vec2& target)
{
    // The keys move the cube on both axes at the same speed, so its way bends once: a diagonal,
    // then straight along the axis that is left.
    const b2Vec2 start = view.cube.position;
    const b2Vec2 offset = target - start;
    const float diagonal = std::min(std::fabs(offset.x), std::fabs(offset.y));
    const b2Vec2 bend = start + b2Vec2(diagonal * signOf(offset.x), diagonal * signOf(offset.y));
    const float reach = view.cubeOutline.reach() + kSweepRoom;
    return std::none_of(view.balls.begin(), view.balls.end(),
                        [&](const BallState& ball)
                        {
                            const float room = reach + ball.radius;
                            return ball.inPlay &&
                                   (distanceToSegment(ball.position, start, bend) < room ||
                                    distanceToSegment(ball.position, bend, target) < room);
                        });
}
