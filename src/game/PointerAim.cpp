/*
 * Turns mouse drags and wheel notches into one wanted aim angle, and the right button into a
 * charge flag. Drags and notches add to the pending angle, or to the caller's aim when none is
 * pending. Reading turn() changes nothing, so the angle stays until played() or stopAiming()
 * clears it.
 */
#include "game/PointerAim.hpp"

#include "game/UpdateInput.hpp"
#include "game/UpdateText.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFullTurn = 6.28318531f;

/// `angle` brought within half a turn of zero.
float wrapped(float angle)
{
    return std::remainder(angle, kFullTurn);
}
} // namespace

std::optional<float> PointerAim::angleOf(b2Vec2 point, b2Vec2 cueBall)
{
    const b2Vec2 offset = point - cueBall;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || offset.Length() < kDeadRadius)
        return std::nullopt;
    return std::atan2(offset.y, offset.x);
}

void PointerAim::pressAim(b2Vec2 point, b2Vec2 cueBall, float aim, bool fine)
{
    dragging = true;
    pointerAngle = angleOf(point, cueBall);
    // Taking the shortest way round avoids a long swing back: aim 6.2 and pointer 0.1 give about
    // 6.38.
    if (!fine && pointerAngle)
        wanted = aim + wrapped(*pointerAngle - aim);
}

void PointerAim::moveTo(b2Vec2 point, b2Vec2 cueBall, float aim, bool fine)
{
    if (!dragging)
        return;
    const std::optional<float> now = angleOf(point, cueBall);
    // The last angle is kept here, so the next usable move counts the whole turn since then.
    if (!now)
        return;
    if (pointerAngle)
    {
        const float pointerTurn = wrapped(*now - *pointerAngle);
        wanted = wanted.value_or(aim) + (fine ? kFineDragShare * pointerTurn : pointerTurn);
    }
    pointerAngle = now;
}

void PointerAim::turnWheel(float notches, float aim)
{
    if (std::isfinite(notches))
        wanted = wanted.value_or(aim) + notches * kFineAimStep;
}

void PointerAim::pressCharge()
{
    chargeHeld = !chargeIgnored;
}

void PointerAim::releaseCharge()
{
    chargeHeld = false;
    chargeIgnored = false;
}

void PointerAim::stopAiming()
{
    wanted.reset();
    dragging = false;
    pointerAngle.reset();
}

void PointerAim::letGo()
{
    stopAiming();
    // The old flag is kept because a second call before the release finds chargeHeld already
    // false.
    chargeIgnored = chargeIgnored || chargeHeld;
    chargeHeld = false;
}

float PointerAim::turn(float aim) const
{
    if (!wanted)
        return 0.0f;
    const float turn = wrapped(*wanted - aim);
    return std::isfinite(turn) ? std::clamp(turn, -kLargestAimDelta, kLargestAimDelta) : 0.0f;
}
