#pragma once

#include "game/TableLayout.hpp"

#include <box2d/b2_math.h>

/// Whether a body whose centre is at `centre` lies inside the playing area or on its edge.
inline bool isInPlayingArea(b2Vec2 centre)
{
    return centre.x >= layout::kPlayingAreaLeft && centre.x <= layout::kPlayingAreaRight &&
           centre.y >= layout::kPlayingAreaTop && centre.y <= layout::kPlayingAreaBottom;
}

/// Whether a body whose centre is at `centre` is on the table's side of every wall's middle, so
/// that the walls bring it back onto the table if it is not there already. A wall pushes a body
/// whose centre lies between its inner face and its middle back onto the table; past the middle
/// it pushes it away. On a middle line a wall may push either way, so the line itself is outside.
inline bool isWithinWallMiddles(b2Vec2 centre)
{
    return centre.x > layout::kWallMiddleLeft && centre.x < layout::kWallMiddleRight &&
           centre.y > layout::kWallMiddleTop && centre.y < layout::kWallMiddleBottom;
}
