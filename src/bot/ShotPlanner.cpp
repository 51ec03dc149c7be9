#include "bot/ShotPlanner.hpp"

#include "bot/AimGeometry.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
/// Enough turning to face any way on the coarse grid.
constexpr int kHalfTurnSteps = 126;
/// Mechanism-blocked pots given a search for a wait, per plan.
constexpr std::size_t kTimedTries = 4;
/// A margin this wide (radians) counts as sure; wider ones score no better.
constexpr float kSureMargin = 0.008f;
/// What trusting a mechanism's timing costs a pot's score.
constexpr float kTimingRisk = 0.1f;
/// What each update of turning or waiting costs a pot's score.
constexpr float kCostPerUpdate = 0.0002f;
/// Ties are broken by a random amount up to this.
constexpr float kJitter = 0.01f;
/// Cue ball moves tried: charge updates, from a nudge to a run the length of the table.
constexpr int kRepositionCharges[] = {5, 9, 14, 20, 28};
/// Places for the cue ball checked with the full search, per reposition.
constexpr std::size_t kRepositionChecks = 6;
/// Places closer than this (metres) count as one.
constexpr float kDistinctSpots = 0.15f;
/// Balls closer than this (metres) count as one group for a scatter.
constexpr float kGroupReach = 0.7f;
/// A scatter picks among this many of the most crowded balls.
constexpr std::size_t kScatterChoices = 2;
} // namespace

ShotPlanner::ShotPlanner(const TableView& view, std::mt19937& random)
    : view(view), random(random), search(view)
{
}

ShotPlan ShotPlanner::choose()
{
    if (std::optional<ShotPlan> pot = bestPot())
        return *pot;
    if (std::optional<ShotPlan> move = bestReposition())
        return *move;
    return scatter();
}

float ShotPlanner::score(const ShotPlan& plan) const
{
    const float timing = plan.waitUpdates > 0 ? kTimingRisk : 0.0f;
    const int updates = std::abs(plan.aimSteps) + plan.waitUpdates;
    return std::min(plan.margin, kSureMargin) / kSureMargin - timing -
           kCostPerUpdate * static_cast<float>(updates);
}

std::optional<ShotPlan> ShotPlanner::bestPot()
{
    std::vector<ShotPlan> found = search.find(Route::Straight, random, kTimedTries);
    if (found.empty())
        found = search.find(Route::Bank, random, 0);
    if (found.empty())
        return std::nullopt;

    std::uniform_real_distribution<float> jitter(0.0f, kJitter);
    const ShotPlan* best = nullptr;
    float bestScore = 0.0f;
    for (const ShotPlan& plan : found)
    {
        const float value = score(plan) + jitter(random);
        if (best == nullptr || value > bestScore)
        {
            best = &plan;
            bestScore = value;
        }
    }
    return *best;
}

std::optional<ShotPlan> ShotPlanner::bestReposition()
{
    // Every direction on the coarse grid at a few strengths, keeping the moves that touch
    // nothing and end somewhere new from where a straight pot looks on.
    std::vector<std::pair<float, ShotPlan>> spots;
    for (int steps = -kHalfTurnSteps; steps <= kHalfTurnSteps; ++steps)
    {
        for (int chargeUpdates : kRepositionCharges)
        {
            ShotPlan plan;
            plan.kind = ShotPlan::Kind::Reposition;
            plan.aimSteps = steps;
            plan.chargeUpdates = chargeUpdates;
            plan.predicted = search.predict(plan);
            if (plan.predicted.result != ShotResult::CueStopped ||
                b2Distance(plan.predicted.cueRest, view.cue.position) < kDistinctSpots)
                continue;
            const float value = potential(view, plan.predicted.cueRest);
            if (value > 0.0f)
                spots.emplace_back(value, plan);
        }
    }
    std::stable_sort(spots.begin(), spots.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    // The most promising places get the full search; a place is worth going to only if the
    // model finds a pot from it. Places close to one already checked tell little new.
    std::vector<b2Vec2> checked;
    const ShotPlan* best = nullptr;
    float bestMargin = -1.0f;
    for (const auto& [value, plan] : spots)
    {
        if (checked.size() >= kRepositionChecks)
            break;
        const b2Vec2 rest = plan.predicted.cueRest;
        const bool seen = std::any_of(checked.begin(), checked.end(),
                                      [&](const b2Vec2& other)
                                      { return b2Distance(other, rest) < kDistinctSpots; });
        if (seen)
            continue;
        checked.push_back(rest);
        TableView after = view;
        after.cue.position = rest;
        after.cue.velocity.SetZero();
        after.cue.angularVelocity = 0.0f;
        after.aimAngle = search.aims().aimAfter(plan.aimSteps);
        PotSearch fromThere(after);
        for (const ShotPlan& pot : fromThere.find(Route::Straight, random, 0))
        {
            if (pot.margin > bestMargin)
            {
                bestMargin = pot.margin;
                best = &plan;
            }
        }
    }
    if (best == nullptr)
        return std::nullopt;
    return *best;
}

ShotPlan ShotPlanner::scatter()
{
    // Full power straight at one of the balls with the most neighbours, to spread a group.
    std::vector<std::pair<int, int>> crowded;
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        if (!view.balls[i].inPlay)
            continue;
        int neighbours = 0;
        for (const BallState& other : view.balls)
        {
            if (other.inPlay && b2Distance(other.position, view.balls[i].position) < kGroupReach)
                ++neighbours;
        }
        crowded.emplace_back(neighbours, static_cast<int>(i));
    }
    ShotPlan plan;
    plan.kind = ShotPlan::Kind::Scatter;
    plan.chargeUpdates = kMostChargeUpdates;
    if (crowded.empty())
        return plan;
    std::shuffle(crowded.begin(), crowded.end(), random);
    std::stable_sort(crowded.begin(), crowded.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t choices = std::min(crowded.size(), kScatterChoices);
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
    plan.target = crowded[pick].second;
    const b2Vec2 toBall =
        view.balls[static_cast<std::size_t>(plan.target)].position - view.cue.position;
    plan.aimSteps = search.aims().nearest(angleOf(toBall), kHalfTurnSteps);
    plan.predicted = search.predict(plan);
    return plan;
}
