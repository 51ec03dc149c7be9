#pragma once

#include <box2d/b2_math.h>

/// The playing area: the 7.75 x 3.75 m rectangle bounded by the walls' inner faces, metres, with
/// y growing downward. The balls in play, the cue ball and the cube belong inside it.
constexpr float kPlayingAreaLeft = -3.875f;
constexpr float kPlayingAreaRight = 3.875f;
constexpr float kPlayingAreaTop = -2.875f;
constexpr float kPlayingAreaBottom = 0.875f;
/// The table's long centre line, through the middle of the playing area, metres.
constexpr float kCentreLineY = (kPlayingAreaTop + kPlayingAreaBottom) / 2.0f;

/// The lines through the walls' middles, metres. A wall pushes a body whose centre lies between
/// its inner face and its middle back onto the table; past the middle it pushes it away.
constexpr float kWallMiddleLeft = -4.0f;
constexpr float kWallMiddleRight = 4.0f;
constexpr float kWallMiddleTop = -3.0f;
constexpr float kWallMiddleBottom = 1.0f;

/// Whether a body whose centre is at `centre` lies inside the playing area or on its edge.
inline bool isInPlayingArea(b2Vec2 centre)
{
    return centre.x >= kPlayingAreaLeft && centre.x <= kPlayingAreaRight &&
           centre.y >= kPlayingAreaTop && centre.y <= kPlayingAreaBottom;
}

/// Whether a body whose centre is at `centre` is on the table's side of every wall's middle, so
/// that the walls bring it back onto the table if it is not there already. On a middle line a
/// wall may push either way, so the line itself is outside.
inline bool isWithinWallMiddles(b2Vec2 centre)
{
    return centre.x > kWallMiddleLeft && centre.x < kWallMiddleRight && centre.y > kWallMiddleTop &&
           centre.y < kWallMiddleBottom;
}
