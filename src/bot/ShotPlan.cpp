/*
 * Adds up a plan's turning, waiting and charging updates, the sum by which PotSearch picks its
 * mechanism forecast.
 */
#include "bot/ShotPlan.hpp"

#include "bot/AimDrag.hpp"
#include "game/UpdateInput.hpp"

int ShotPlan::turnUpdates() const
{
    return AimDrag::updatesFor(static_cast<float>(aimSteps) * kAimStep);
}

int ShotPlan::updatesBeforeShot() const
{
    return turnUpdates() + waitUpdates + chargeUpdates;
}
