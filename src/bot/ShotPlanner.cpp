#include "bot/ShotPlanner.hpp"

#include "bot/AimGeometry.hpp"

#include <algorithm>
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
/// Where a pocketed cue ball is a foul, what each update of charge costs a pot's score: a harder
/// shot sends the cue ball further, past more pockets.
constexpr float kScratchRiskPerCharge = 0.004f;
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
/// Safe shots tried straight at a ball: charge updates, firm enough to move the balls on, so
/// that play opens up rather than stalls; softer at the last ball the side may hit, often the
/// black, whose pot with the cue ball following it loses; and off the cushions, harder for the
/// longer way.
constexpr int kSafetyCharges[] = {12, 20, 30, 45};
constexpr int kLastBallSafetyCharges[] = {6, 10, 16, 24};
constexpr int kKickCharges[] = {16, 28, 45, 70};
/// Aims tried around the line to a ball's centre for a safe shot, radians either way, and the
/// offsets at which a safe shot's first contact is tested again to measure its spread.
constexpr float kSafetyWindow = 0.12f;
constexpr float kSpreadSteps[] = {0.01f, 0.02f, 0.04f};
/// A spread this wide (radians) counts as sure; wider ones score no better.
constexpr float kSureSpread = 0.04f;
} // namespace

ShotPlanner::ShotPlanner(const TableView& view, std::mt19937& random, ShotDemands demands)
    : view(view), random(random), search(view, demands)
{
}

ShotPlan ShotPlanner::choose()
{
    if (std::optional<ShotPlan> pot = bestPot())
        return *pot;
    if (!search.demands().foulOtherwise)
    {
        if (std::optional<ShotPlan> move = bestReposition())
            return *move;
        return scatter();
    }
    if (search.demands().breaks)
    {
        if (std::optional<ShotPlan> opening = legalScatter())
            return *opening;
    }
    if (std::optional<ShotPlan> safe = bestSafety())
        return *safe;
    if (std::optional<ShotPlan> hard = legalScatter())
        return *hard;
    return scatter();
}

float ShotPlanner::score(const ShotPlan& plan) const
{
    const float timing = plan.waitUpdates > 0 ? kTimingRisk : 0.0f;
    const int updates = plan.turnUpdates() + plan.waitUpdates;
    const float scratchRisk = search.demands().foulOtherwise
                                  ? kScratchRiskPerCharge * static_cast<float>(plan.chargeUpdates)
                                  : 0.0f;
    return std::min(plan.margin, kSureMargin) / kSureMargin - timing -
           kCostPerUpdate * static_cast<float>(updates) - scratchRisk;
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

std::vector<int> ShotPlanner::byCrowding(BallSet among)
{
    std::vector<std::pair<int, int>> crowded;
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        if (!view.balls[i].inPlay || !among.contains(view.balls[i].number))
            continue;
        int neighbours = 0;
        for (const BallState& other : view.balls)
        {
            if (other.inPlay && b2Distance(other.position, view.balls[i].position) < kGroupReach)
                ++neighbours;
        }
        crowded.emplace_back(neighbours, static_cast<int>(i));
    }
    std::shuffle(crowded.begin(), crowded.end(), random);
    std::stable_sort(crowded.begin(), crowded.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    for (const auto& [neighbours, index] : crowded)
        order.push_back(index);
    return order;
}

ShotPlan ShotPlanner::scatterAt(int target)
{
    ShotPlan plan;
    plan.kind = ShotPlan::Kind::Scatter;
    plan.chargeUpdates = kMostChargeUpdates;
    plan.target = target;
    const b2Vec2 toBall = view.balls[static_cast<std::size_t>(target)].position - view.cue.position;
    plan.aimSteps = search.aims().nearest(angleOf(toBall), kHalfTurnSteps);
    plan.predicted = search.predict(plan);
    return plan;
}

std::optional<ShotPlan> ShotPlanner::legalScatter()
{
    // The most crowded balls first; the first whose first contact is allowed.
    for (int target : byCrowding(search.demands().mayHitFirst))
    {
        ShotPlan plan = scatterAt(target);
        plan.predicted = search.predictContact(plan);
        if (search.isLegal(plan))
            return plan;
    }
    return std::nullopt;
}

float ShotPlanner::legalSpread(const ShotPlan& plan)
{
    float spread = 0.0f;
    for (float offset : kSpreadSteps)
    {
        for (float signedOffset : {offset, -offset})
        {
            ShotPlan turned = plan;
            turned.predicted = search.predictContact(plan, signedOffset);
            if (!search.isLegal(turned))
                return spread;
        }
        spread = offset;
    }
    return spread;
}

void ShotPlanner::trySafety(int aimSteps, int chargeUpdates, std::optional<ShotPlan>& best,
                            float& bestScore)
{
    ShotPlan plan;
    plan.kind = ShotPlan::Kind::Safety;
    plan.aimSteps = aimSteps;
    plan.chargeUpdates = chargeUpdates;
    plan.predicted = search.predictContact(plan);
    if (!search.isLegal(plan))
        return;
    // Followed on from the ball it meets, the cue ball must keep out of the pockets and off a
    // ball that would lose the match.
    plan.target = plan.predicted.cueMet;
    ShotPlan followed = plan;
    followed.predicted = search.predict(plan);
    if (!search.isLegal(followed))
        return;
    plan.margin = legalSpread(plan);
    std::uniform_real_distribution<float> jitter(0.0f, kJitter);
    const float value = std::min(plan.margin, kSureSpread) / kSureSpread + jitter(random);
    if (!best || value > bestScore)
    {
        best = plan;
        bestScore = value;
    }
}

std::optional<ShotPlan> ShotPlanner::bestSafety()
{
    // Straight at each ball that may be met first, on the aims around the line to it; the legal
    // shots are scored by how far the aim may stray.
    const bool lastBall = search.demands().mayHitFirst.count() == 1;
    std::optional<ShotPlan> best;
    float bestScore = 0.0f;
    for (const BallState& ball : view.balls)
    {
        if (!ball.inPlay || !search.demands().mayHitFirst.contains(ball.number))
            continue;
        const float direction = angleOf(ball.position - view.cue.position);
        for (int steps : search.aims().near(direction, kSafetyWindow))
        {
            for (int chargeUpdates : lastBall ? kLastBallSafetyCharges : kSafetyCharges)
                trySafety(steps, chargeUpdates, best, bestScore);
        }
    }
    if (best)
        return best;
    // No ball to be met straight: off the cushions, in every direction.
    for (int steps = -kHalfTurnSteps; steps <= kHalfTurnSteps; ++steps)
    {
        for (int chargeUpdates : kKickCharges)
            trySafety(steps, chargeUpdates, best, bestScore);
    }
    return best;
}

ShotPlan ShotPlanner::scatter()
{
    // Full power straight at one of the balls with the most neighbours, to spread a group.
    const std::vector<int> crowded = byCrowding(BallSet::all());
    if (crowded.empty())
    {
        ShotPlan plan;
        plan.kind = ShotPlan::Kind::Scatter;
        plan.chargeUpdates = kMostChargeUpdates;
        return plan;
    }
    const std::size_t choices = std::min(crowded.size(), kScatterChoices);
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
    return scatterAt(crowded[pick]);
}
