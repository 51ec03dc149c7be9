#pragma once

#include <box2d/b2_math.h>

/// The playing area: the 7.75 x 3.75 m rectangle bounded by the walls' inner faces, metres, with
/// y growing downward. The balls in play, the cue ball and the cube belong inside it.
constexpr float kPlayingAreaLeft = -3.875f;
constexpr float kPlayingAreaRight = 3.875f;
constexpr float kPlayingAreaTop = -2.875f;
constexpr float kPlayingAreaBottom = 0.875f;

/// Whether a body whose centre is at `centre` lies inside the playing area or on its edge.
inline bool isInPlayingArea(b2Vec2 centre)
{
    return centre.x >= kPlayingAreaLeft && centre.x <= kPlayingAreaRight &&
           centre.y >= kPlayingAreaTop && centre.y <= kPlayingAreaBottom;
}
