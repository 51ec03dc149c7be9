/*
 * Tabulates the aims reachable within a bounded number of turning steps, then searches them by
 * direction. The constructor fills one table indexed by step count and a second sorted by wrapped
 * angle; both lookups read the second and answer in step counts, which aimAfter turns back into an
 * unwrapped aim.
 */
#include "bot/AimDial.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTurn = 2.0f * kPi;
} // namespace

float wrapAngle(float angle)
{
    const float wrapped = angle - kTurn * std::floor((angle + kPi) / kTurn);
    // Rounding can leave the result at pi itself, which belongs at -pi in the half-open range.
    return wrapped >= kPi ? wrapped - kTurn : wrapped;
}

AimDial::AimDial(float currentAim, int mostSteps)
    : most(mostSteps), aims(static_cast<std::size_t>(2 * mostSteps + 1))
{
    aims[static_cast<std::size_t>(most)] = currentAim;
    float up = currentAim;
    float down = currentAim;
    for (int n = 1; n <= most; ++n)
    {
        up += kStep;
        down += -kStep;
        aims[static_cast<std::size_t>(most + n)] = up;
        aims[static_cast<std::size_t>(most - n)] = down;
    }
    for (int n = -most; n <= most; ++n)
        byDirection.emplace_back(wrapAngle(aimAfter(n)), n);
    std::sort(byDirection.begin(), byDirection.end());
}

float AimDial::aimAfter(int steps) const
{
    // Steps must lie within -most to most: with most 3, -3 reads index 0 and 3 reads index 6.
    return aims[static_cast<std::size_t>(most + steps)];
}

std::vector<int> AimDial::near(float direction, float window) const
{
    std::vector<int> found;
    // Look on the unwrapped line and its two neighbours, so a window across +-pi is whole.
    for (float shift : {-kTurn, 0.0f, kTurn})
    {
        // For direction 3.1 and window 0.1, the shift by -kTurn searches about -3.28 to -3.08,
        // finding aims just past -pi.
        const float low = direction - window + shift;
        const float high = direction + window + shift;
        // No stored step count is as low as -most - 1, so entries exactly at low are included.
        auto it = std::lower_bound(byDirection.begin(), byDirection.end(),
                                   std::make_pair(low, -most - 1));
        for (; it != byDirection.end() && it->first <= high; ++it)
            found.push_back(it->second);
    }
    return found;
}

int AimDial::nearest(float direction, int mostSteps) const
{
    int best = 0;
    float bestError = kTurn;
    for (const auto& [angle, steps] : byDirection)
    {
        if (std::abs(steps) > mostSteps)
            continue;
        const float error = std::fabs(wrapAngle(angle - direction));
        // On a tie the entry earlier in angle order stays.
        if (error < bestError)
        {
            bestError = error;
            best = steps;
        }
    }
    return best;
}
