#pragma once

#include <box2d/b2_math.h>

#include <vector>

class b2World;
class DynamicPolygon;

// After a stall, one long world step can carry a body past a wall's middle, from where the wall
// pushes it away and nothing would ever bring it back. These put such bodies back on the table.

/// Puts back on the table every ball in play, the cue ball and the cube whose centre has passed a
/// wall's middle: a numbered ball at once, at its rack spot or, when that is taken, at the
/// nearest free point of the table's long centre line; the cue ball and the cube by a respawn
/// at their start, which their own update carries out later in the same update. Returns how
/// many it put back.
int sendStraysBack(const b2World& world, DynamicPolygon& whiteBall, DynamicPolygon& cube,
                   std::vector<DynamicPolygon>& balls);

/// Where the numbered ball `ball` goes back onto the table, clear of everything in `world` that
/// it would collide with; a cue ball or a cube about to respawn counts as standing at its start.
b2Vec2 putBackSpot(const b2World& world, const DynamicPolygon& ball,
                   const DynamicPolygon& whiteBall, const DynamicPolygon& cube);
