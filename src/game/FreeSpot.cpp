#include "game/FreeSpot.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace
{
bool overlaps(const Obstacle& obstacle, b2Vec2 centre, float radius)
{
    b2CircleShape ball;
    ball.m_radius = radius;
    ball.m_p.SetZero();
    const b2Transform at(centre, b2Rot(0.0f));
    return b2TestOverlap(&ball, 0, obstacle.shape, 0, at, obstacle.transform);
}

/// Between a free x and a taken x of the line, the free x next to the edge of what is taken.
/// Along a line the taken points of a convex shape form one stretch, so halving the gap finds
/// its edge.
float edgeOfTaken(const Obstacle& obstacle, float radius, float lineY, float free, float taken)
{
    for (;;)
    {
        const float middle = free + (taken - free) / 2.0f;
        if (middle == free || middle == taken)
            return free;
        if (overlaps(obstacle, b2Vec2(middle, lineY), radius))
            taken = middle;
        else
            free = middle;
    }
}
} // namespace

bool overlapsAny(const std::vector<Obstacle>& obstacles, b2Vec2 centre, float radius)
{
    return std::any_of(obstacles.begin(), obstacles.end(),
                       [centre, radius](const Obstacle& each)
                       { return overlaps(each, centre, radius); });
}

std::optional<b2Vec2> nearestFreePointOnLine(const std::vector<Obstacle>& obstacles, float radius,
                                             float lineY, float left, float right, float preferredX)
{
    // The nearest free point is the preferred one itself or an edge of what one obstacle takes:
    // gather those candidates, then keep the nearest that no obstacle takes.
    std::vector<float> candidates{std::clamp(preferredX, left, right)};
    const b2Vec2 line[] = {b2Vec2(left, lineY), b2Vec2(right, lineY)};
    for (const Obstacle& obstacle : obstacles)
    {
        // The point of the line nearest to the obstacle is taken if any point is.
        b2DistanceInput input;
        input.proxyA.Set(line, 2, 0.0f);
        input.proxyB.Set(obstacle.shape, 0);
        input.transformA.SetIdentity();
        input.transformB = obstacle.transform;
        input.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        const float nearestX = std::clamp(output.pointA.x, left, right);
        if (!overlaps(obstacle, b2Vec2(nearestX, lineY), radius))
            continue;
        if (!overlaps(obstacle, line[0], radius))
            candidates.push_back(edgeOfTaken(obstacle, radius, lineY, left, nearestX));
        if (!overlaps(obstacle, line[1], radius))
            candidates.push_back(edgeOfTaken(obstacle, radius, lineY, right, nearestX));
    }

    // Nearest first; of two as near, the one further left, so the choice never depends on the
    // obstacles' order.
    std::sort(candidates.begin(), candidates.end(),
              [preferredX](float a, float b)
              {
                  const float da = std::fabs(a - preferredX);
                  const float db = std::fabs(b - preferredX);
                  return da < db || (da == db && a < b);
              });
    for (const float x : candidates)
    {
        const b2Vec2 point(x, lineY);
        if (!overlapsAny(obstacles, point, radius))
            return point;
    }
    return std::nullopt;
}
