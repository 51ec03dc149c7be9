#pragma once

#include "e2e/RunningGame.hpp"

#include <box2d/b2_math.h>

#include <chrono>
#include <thread>
#include <utility>

// The pointer moved over the table as a player moves the mouse, in world metres.

/// X's buttons: the left, the right and the wheel turned up.
constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;
constexpr unsigned int kWheelUp = 4;
/// Time for the updates to take in what was typed or pointed.
constexpr std::chrono::milliseconds kPointerSettle{300};

/// The window's pixel that shows the world point `point`, in a frame of `frame`'s size.
inline std::pair<int, int> pixelOf(const Frame& frame, b2Vec2 point)
{
    const PixelRect spot = RunningGame::worldArea(frame, point.x, point.y, point.x, point.y);
    return {spot.left, spot.top};
}

/// Moves the pointer to the pixel showing `point`.
inline void pointAt(RunningGame& game, const Frame& frame, b2Vec2 point)
{
    const auto [x, y] = pixelOf(frame, point);
    game.x().movePointer(game.window(), x, y);
}

/// Drags with the left button from `from` to `to` in `steps` moves, and lets the updates take
/// it in.
inline void drag(RunningGame& game, const Frame& frame, b2Vec2 from, b2Vec2 to, int steps)
{
    pointAt(game, frame, from);
    game.x().pointerButton(kLeftButton, true);
    for (int i = 1; i <= steps; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        pointAt(game, frame,
                from + (static_cast<float>(i) / static_cast<float>(steps)) * (to - from));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    game.x().pointerButton(kLeftButton, false);
    std::this_thread::sleep_for(kPointerSettle);
}
