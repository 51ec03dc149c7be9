#include "bot/BotLevel.hpp"

#include "bot/AimDial.hpp"
#include "bot/PotSearch.hpp"
#include "bot/ShotPlan.hpp"

#include <algorithm>
#include <cmath>

Misjudgement misjudgementOf(BotLevel level)
{
    switch (level)
    {
    case BotLevel::Easy:
        return Misjudgement{0.15f, 0.4f};
    case BotLevel::Normal:
        return Misjudgement{0.03f, 0.15f};
    case BotLevel::Hard:
        break;
    }
    return Misjudgement{};
}

void misjudge(ShotPlan& plan, BotLevel level, float aimAngle, std::mt19937& random)
{
    if (level == BotLevel::Hard)
        return;
    const Misjudgement spread = misjudgementOf(level);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    const auto error = [&]()
    { return std::clamp(normal(random), -kMostMisjudgement, kMostMisjudgement); };

    // The aim meant, turned by the error, then reached on the keys' own grid of aims.
    const AimDial dial(aimAngle, PotSearch::kMostAimSteps);
    const float meant = dial.aimAfter(plan.aimSteps);
    const int steps = dial.nearest(meant + spread.aimRadians * error(), PotSearch::kMostAimSteps);
    // The charge still starts when planned, so a shot timed through a mechanism's gap keeps its
    // timing as far as the longer or shorter turn allows.
    const int plannedTurn = plan.turnUpdates();
    plan.aimSteps = steps;
    plan.waitUpdates = std::max(0, plan.waitUpdates + plannedTurn - plan.turnUpdates());

    const float charge =
        static_cast<float>(plan.chargeUpdates) * (1.0f + spread.chargeFraction * error());
    plan.chargeUpdates = std::clamp(static_cast<int>(std::lround(charge)), 1, kMostChargeUpdates);
}
