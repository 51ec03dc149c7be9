#include "bot/ShotPlan.hpp"

#include <cstdlib>

int ShotPlan::updatesBeforeShot() const
{
    return std::abs(aimSteps) + waitUpdates + chargeUpdates;
}

float chargeAfter(int updates)
{
    float charge = 0.0f;
    for (int i = 0; i < updates; ++i)
    {
        if (charge < 1.0f)
            charge += kChargeStep;
        if (charge >= 1.0f)
            charge = 1.0f;
    }
    return charge;
}
