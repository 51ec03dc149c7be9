#include "bot/ShotPlan.hpp"

#include <cstdlib>

int ShotPlan::updatesBeforeShot() const
{
    return std::abs(aimSteps) + waitUpdates + chargeUpdates;
}
