#include "bot/AimDrag.hpp"

#include "bot/AimDial.hpp"

#include <cmath>

namespace
{
/// The most a drag turns the aim in one update, radians: a quick sweep of the mouse.
constexpr float kMostDragPerUpdate = 0.25f;
/// A turn no larger than this, radians, is one fine update.
constexpr float kFineTurn = 0.05f;
/// What the quick updates leave to the last, fine one, radians.
constexpr float kLastTurn = 0.02f;
} // namespace

int AimDrag::updatesFor(float turn)
{
    const float size = std::fabs(wrapAngle(turn));
    if (size == 0.0f)
        return 0;
    if (size <= kFineTurn)
        return 1;
    return 1 + static_cast<int>(std::ceil((size - kLastTurn) / kMostDragPerUpdate));
}

AimDrag::AimDrag(float from, float to, int updates) : to(to), updates(updates)
{
    if (updates > 1)
    {
        const float turn = wrapAngle(to - from);
        const float quick = turn - std::copysign(kLastTurn, turn);
        coarse = quick / static_cast<float>(updates - 1);
    }
}

float AimDrag::next(float current)
{
    ++played;
    return played < updates ? coarse : wrapAngle(to - current);
}
