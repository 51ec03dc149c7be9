#include "bot/Bot.hpp"

#include "bot/AimDial.hpp"
#include "bot/CubeSweep.hpp"
#include "bot/MotionModel.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
/// Mixed into the seed of the errors' generator, so that its numbers are not the planner's.
constexpr std::uint32_t kErrorSeedMix = 0x9e3779b9u;
/// A game is given up after this many updates whatever the shots, so that play always ends
/// (nearly two hours of game time).
constexpr long kMostUpdates = 400000;
/// A shot is planned once every ball moves slower than this, m/s, from where the balls will
/// come to rest: a ball this slow rolls on a few centimetres, and all but the last few
/// millimetres of that are foreseen.
constexpr float kPlanningSpeed = 0.03f;
} // namespace

Bot::Bot(std::uint32_t seed, BotLimits limits, Planning planning, BotLevel level)
    : random(seed), errorRandom(seed ^ kErrorSeedMix), level(level), limits(limits),
      planning(planning)
{
    if (planning == Planning::Background)
        worker = std::make_unique<WorkerThread>();
}

std::optional<Controls> Bot::next(const GameManager& game)
{
    std::optional<Controls> controls = decide(game);
    if (controls)
        ++summary.updates;
    return controls;
}

std::optional<Controls> Bot::decide(const GameManager& game)
{
    const Controls released;
    const TableStatus table(game);
    for (;;)
    {
        switch (phase)
        {
        case Phase::Begin:
            phase = Phase::NextShot;
            break;
        case Phase::NextShot:
            if (table.allPocketed() || summary.shots >= limits.mostShots ||
                summary.updates >= kMostUpdates)
                startSettling(Phase::Finish);
            else
            {
                parkedForShot = false;
                startSettling(Phase::Plan);
            }
            break;
        case Phase::SettleTable:
            // Plans start from the balls where they will stop, so they must be nearly still,
            // not only at rest; a pot is counted once they are still.
            if (count < limits.mostSettleUpdates &&
                !(afterSettling == Phase::Plan ? table.areBallsSlowerThan(kPlanningSpeed)
                                               : table.areBallsStill()))
            {
                ++count;
                return released;
            }
            phase = Phase::SettleCue;
            break;
        case Phase::SettleCue:
            // The cue ball must be below the game's rest speed to take a shot at all.
            if (!table.isCueBallAtRest() && summary.updates < kMostUpdates)
                return released;
            phase = afterSettling;
            break;
        case Phase::Park:
            if (const std::optional<Controls> keys = parking.next(game))
                return *keys;
            phase = afterParking;
            break;
        case Phase::Plan:
            // Balls can still drop while the table settles or the cube moves.
            if (table.allPocketed())
            {
                startSettling(Phase::Finish);
                break;
            }
            planView = TableView::capture(game);
            planView.rules.step = updateSeconds;
            settleBalls(planView);
            planDemands = visitDemands;
            // Where a ball pushed before the shot is a foul, the cube stays put rather than
            // drive past one.
            weighParking = !parkedForShot && !planView.trapdoorsOpen() &&
                           (!planDemands.foulOtherwise ||
                            cubeSweepsClear(planView, CubeParking::parkingSpot(planView)));
            startPlanning();
            break;
        case Phase::Think:
            if (worker->isBusy())
            {
                ++thinkingUpdates;
                return released;
            }
            startShot();
            break;
        case Phase::TurnAim:
            if (!drag.isOver())
            {
                Controls turning;
                turning.dragAim = drag.next(table.aimAngle());
                return turning;
            }
            phase = Phase::Wait;
            count = 0;
            break;
        case Phase::Wait:
            if (count < waitUpdates)
            {
                ++count;
                return released;
            }
            phase = Phase::Charge;
            count = 0;
            break;
        case Phase::Charge:
            if (count < plan.chargeUpdates)
            {
                ++count;
                Controls charging;
                charging.spaceHeld = true;
                return charging;
            }
            phase = Phase::Release;
            break;
        case Phase::Release:
            countShot();
            if (visitsOnly)
                phase = Phase::ConfirmShot;
            else if (plan.kind == ShotPlan::Kind::Pot)
                startSettling(Phase::CountPot);
            else
                phase = Phase::ShotDone;
            return released;
        case Phase::ConfirmShot:
            // A visit is one shot the game fired. A cue ball knocked into motion while the bot
            // charged leaves the charge to fire once it rests, or leaves none: then the bot
            // settles, parks and plans again. The bot holds Space only to charge the shot it
            // planned, so a shot fired since it read the table to plan is that shot.
            if (table.shotsFired() > planView.shotsFired)
            {
                // Whoever asked for the visit waits for the table; the pot is counted then.
                afterVisit = plan.kind == ShotPlan::Kind::Pot ? Phase::CountPot : Phase::ShotDone;
                phase = Phase::VisitOver;
                break;
            }
            if (table.charge() > 0.0f)
                return released;
            phase = Phase::NextShot;
            break;
        case Phase::CountPot:
            if (table.isPocketed(plan.target))
                ++summary.potsMade;
            phase = Phase::ShotDone;
            break;
        case Phase::ShotDone:
            if (onShot)
                onShot(plan);
            phase = Phase::NextShot;
            break;
        case Phase::VisitOver:
            return std::nullopt;
        case Phase::Finish:
            summary.pocketed = table.pocketedCount();
            summary.cleared = table.allPocketed();
            phase = Phase::Finished;
            break;
        case Phase::Finished:
            return std::nullopt;
        }
    }
}

void Bot::playOneVisit(const ShotDemands& demands)
{
    visitDemands = demands;
    visitsOnly = true;
    if (phase == Phase::VisitOver)
        phase = afterVisit;
}

void Bot::startSettling(Phase then)
{
    phase = Phase::SettleTable;
    count = 0;
    afterSettling = then;
}

void Bot::startParking(Phase then)
{
    phase = Phase::Park;
    afterParking = then;
    // Where a ball pushed before the shot is a foul, the cube stays put rather than push one.
    parking.start(visitDemands.foulOtherwise);
}

Bot::Planned Bot::makePlan()
{
    const auto start = std::chrono::steady_clock::now();
    ShotPlanner planner(planView, random, planDemands);
    Planned made{planner.choose()};
    if (weighParking)
    {
        const TableView parked = CubeParking::parkedView(planView);
        ShotPlanner parkedPlanner(parked, random, planDemands);
        made.parkFirst = CubeParking::helps(made.plan, parkedPlanner.choose());
    }
    made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return made;
}

void Bot::startPlanning()
{
    thinkingUpdates = 0;
    if (planning == Planning::Inline)
    {
        planned = makePlan();
        startShot();
        return;
    }
    worker->start([this] { planned = makePlan(); });
    phase = Phase::Think;
}

void Bot::startShot()
{
    summary.planningSeconds.push_back(planned.seconds);
    if (planned.parkFirst)
    {
        parkedForShot = true;
        startParking(Phase::Plan);
        return;
    }
    plan = planned.plan;
    misjudge(plan, level, planView.aimAngle, errorRandom);
    if (onPlan)
        onPlan(planView, plan);
    // The updates spent thinking count towards the wait for a mechanism's gap: the table was
    // at rest and the cube still, so only the mechanisms moved meanwhile, and the balls rolled
    // their last few centimetres.
    waitUpdates = std::max(0, plan.waitUpdates - thinkingUpdates);
    const float aim = AimDial(planView.aimAngle, std::abs(plan.aimSteps)).aimAfter(plan.aimSteps);
    drag = AimDrag(planView.aimAngle, aim, plan.turnUpdates());
    phase = Phase::TurnAim;
}

void Bot::countShot()
{
    ++summary.shots;
    switch (plan.kind)
    {
    case ShotPlan::Kind::Pot:
        ++summary.potShots;
        break;
    case ShotPlan::Kind::Reposition:
        ++summary.repositions;
        break;
    case ShotPlan::Kind::Scatter:
        ++summary.scatters;
        break;
    case ShotPlan::Kind::Safety:
        ++summary.safeties;
        break;
    }
}
