#pragma once

#include <box2d/b2_math.h>

#include <optional>
#include <vector>

class b2Shape;

/// A solid shape that a ball put down must not overlap, where it stands.
struct Obstacle
{
    /// Owned by its fixture.
    const b2Shape* shape = nullptr;
    b2Transform transform;
};

/// Whether a ball of `radius` centred on `centre` overlaps any of `obstacles` (touching is not
/// overlapping).
bool overlapsAny(const std::vector<Obstacle>& obstacles, b2Vec2 centre, float radius);

/// The point of the horizontal line y = `lineY` between x = `left` and x = `right` nearest to
/// x = `preferredX` where a ball of `radius` overlaps none of `obstacles`; nothing when every
/// point of that stretch is taken. A point next to an obstacle is as close to it as a float
/// allows.
std::optional<b2Vec2> nearestFreePointOnLine(const std::vector<Obstacle>& obstacles, float radius,
                                             float lineY, float left, float right,
                                             float preferredX);
