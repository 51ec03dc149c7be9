#include "bot/Bot.hpp"

#include "bot/AimDial.hpp"
#include "bot/MotionModel.hpp"
#include "bot/PotSearch.hpp"
#include "game/GameManager.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
/// Below this speed (m/s) a ball counts as still for planning.
constexpr float kStillSpeed = 0.005f;
/// The cube counts as parked within this distance of its parking spot, metres.
constexpr float kParkedDistance = 0.06f;
/// How close the cube is driven to its target on each axis, metres.
constexpr float kCubeTolerance = 0.009f;
constexpr int kMostCubeUpdates = 900;
/// Updates the flaps get to swing open once the trigger is touched.
constexpr int kFlapOpeningUpdates = 60;
/// How far the cube backs off the trigger to press it again, metres.
constexpr float kRetriggerDistance = 0.45f;
/// Mixed into the seed of the errors' generator, so that its numbers are not the planner's.
constexpr std::uint32_t kErrorSeedMix = 0x9e3779b9u;
/// A game is given up after this many updates whatever the shots, so that play always ends
/// (nearly two hours of game time).
constexpr long kMostUpdates = 400000;

float speedOf(const b2Body* body)
{
    return body->GetLinearVelocity().Length();
}

bool tableAtRest(const GameManager& game)
{
    if (speedOf(game.whiteBall().body) >= kStillSpeed)
        return false;
    for (const DynamicPolygon& ball : game.balls())
    {
        if (!ball.pocketed && speedOf(ball.body) >= kStillSpeed)
            return false;
    }
    return true;
}

bool allPocketed(const GameManager& game)
{
    return game.pocketedCount() == static_cast<int>(game.balls().size());
}

b2Vec2 parkingSpotFor(const TableView& view)
{
    // Off the trigger's side that faces the table, one corner of the cube on the trigger's
    // centre: that holds the trigger down and leaves a lane along the cushion behind it.
    const b2Vec2 trigger = view.trapdoorTrigger.centre;
    int nearest = kLeftCushion;
    for (int cushion = 0; cushion < kCushionCount; ++cushion)
    {
        if (distanceFromCushion(trigger, cushion, view.rules) <
            distanceFromCushion(trigger, nearest, view.rules))
            nearest = cushion;
    }
    const float cornerReach = view.cube.radius - view.cubeOutline.skin;
    return trigger + cornerReach * inwardNormal(nearest);
}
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
    for (;;)
    {
        switch (phase)
        {
        case Phase::Begin:
            startParking(Phase::NextShot);
            break;
        case Phase::NextShot:
            if (allPocketed(game) || summary.shots >= limits.mostShots ||
                summary.updates >= kMostUpdates)
                startSettling(Phase::Finish);
            else
                startSettling(Phase::ParkForShot);
            break;
        case Phase::SettleTable:
            if (count < limits.mostSettleUpdates && !tableAtRest(game))
            {
                ++count;
                return released;
            }
            phase = Phase::SettleCue;
            break;
        case Phase::SettleCue:
            // The cue ball must be below the game's rest speed to take a shot at all.
            if (!game.whiteBall().isAtRest() && summary.updates < kMostUpdates)
                return released;
            phase = afterSettling;
            break;
        case Phase::ParkForShot:
            startParking(Phase::Plan);
            break;
        case Phase::Park:
        {
            const TableView view = TableView::capture(game);
            parkingSpot = parkingSpotFor(view);
            const bool parked = b2Distance(view.cube.position, parkingSpot) < kParkedDistance;
            if (parked && view.trapdoorsOpen())
                phase = afterParking;
            else if (parked)
            {
                // On the trigger with the flaps shut: a ball's contact with the trigger ended
                // after the cube's began. Back off and press it again.
                const b2Vec2 away = parkingSpot - view.trapdoorTrigger.centre;
                startDriving(parkingSpot + (kRetriggerDistance / away.Length()) * away,
                             Phase::DriveToSpot);
            }
            else
                phase = Phase::DriveToSpot;
            break;
        }
        case Phase::DriveToSpot:
            startDriving(parkingSpot, Phase::OpenFlaps);
            break;
        case Phase::DriveCube:
        {
            const Controls keys = driveKeys(game);
            const bool arrived = keys.moveX == KeyPair::Neither && keys.moveY == KeyPair::Neither;
            if (count < kMostCubeUpdates && !arrived)
            {
                ++count;
                return keys;
            }
            // One update with the keys released stops the cube where it is.
            phase = afterDriving;
            count = 0;
            return released;
        }
        case Phase::OpenFlaps:
            if (count < kFlapOpeningUpdates && !TableView::capture(game).trapdoorsOpen())
            {
                ++count;
                return released;
            }
            phase = afterParking;
            break;
        case Phase::Plan:
            // Balls can still drop while the table settles or the cube moves.
            if (allPocketed(game))
            {
                startSettling(Phase::Finish);
                break;
            }
            planView = TableView::capture(game);
            planView.rules.step = updateSeconds;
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
            if (count < std::abs(plan.aimSteps))
            {
                ++count;
                Controls turning;
                turning.turnAim = keyPairFor(plan.aimSteps);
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
            {
                shotsBeforeRelease = game.shotsFired();
                phase = Phase::ConfirmShot;
            }
            else if (plan.kind == ShotPlan::Kind::Pot)
                startSettling(Phase::CountPot);
            else
                phase = Phase::ShotDone;
            return released;
        case Phase::ConfirmShot:
            // A visit is one shot the game fired. A cue ball knocked into motion while the bot
            // charged leaves the charge to fire once it rests, or leaves none: then the bot
            // settles, parks and plans again.
            if (game.shotsFired() > shotsBeforeRelease)
            {
                // Whoever asked for the visit waits for the table; the pot is counted then.
                afterVisit = plan.kind == ShotPlan::Kind::Pot ? Phase::CountPot : Phase::ShotDone;
                phase = Phase::VisitOver;
                break;
            }
            if (game.charge() > 0.0f)
                return released;
            phase = Phase::NextShot;
            break;
        case Phase::CountPot:
            if (game.balls()[static_cast<std::size_t>(plan.target)].pocketed)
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
            summary.pocketed = game.pocketedCount();
            summary.cleared = allPocketed(game);
            phase = Phase::Finished;
            break;
        case Phase::Finished:
            return std::nullopt;
        }
    }
}

void Bot::playOneVisit()
{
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
}

void Bot::startDriving(const b2Vec2& target, Phase then)
{
    phase = Phase::DriveCube;
    count = 0;
    driveTarget = target;
    afterDriving = then;
}

Controls Bot::driveKeys(const GameManager& game) const
{
    const b2Vec2 offset = driveTarget - game.cube().body->GetPosition();
    Controls keys;
    if (std::fabs(offset.x) > kCubeTolerance)
        keys.moveX = keyPairFor(offset.x > 0.0f ? 1 : -1);
    if (std::fabs(offset.y) > kCubeTolerance)
        keys.moveY = keyPairFor(offset.y > 0.0f ? 1 : -1);
    return keys;
}

Bot::Planned Bot::makePlan()
{
    const auto start = std::chrono::steady_clock::now();
    ShotPlanner planner(planView, random);
    Planned made{planner.choose()};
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
    plan = planned.plan;
    summary.planningSeconds.push_back(planned.seconds);
    if (level != BotLevel::Hard)
        misjudge();
    if (onPlan)
        onPlan(planView, plan);
    // The updates spent thinking count towards the wait for a mechanism's gap: the table was
    // at rest and the cube still, so only the mechanisms moved meanwhile.
    waitUpdates = std::max(0, plan.waitUpdates - thinkingUpdates);
    phase = Phase::TurnAim;
    count = 0;
}

void Bot::misjudge()
{
    const Misjudgement spread = misjudgementOf(level);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    const auto error = [&]()
    { return std::clamp(normal(errorRandom), -kMostMisjudgement, kMostMisjudgement); };

    // The aim meant, turned by the error, then reached on the keys' own grid of aims.
    const AimDial dial(planView.aimAngle, PotSearch::kMostAimSteps);
    const float meant = dial.aimAfter(plan.aimSteps);
    const int steps = dial.nearest(meant + spread.aimRadians * error(), PotSearch::kMostAimSteps);
    // The charge still starts when planned, so a shot timed through a mechanism's gap keeps its
    // timing as far as the longer or shorter turn allows.
    plan.waitUpdates = std::max(0, plan.waitUpdates + std::abs(plan.aimSteps) - std::abs(steps));
    plan.aimSteps = steps;

    const float charge =
        static_cast<float>(plan.chargeUpdates) * (1.0f + spread.chargeFraction * error());
    plan.chargeUpdates = std::clamp(static_cast<int>(std::lround(charge)), 1, kFullChargeUpdates);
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
    }
}

BotReport playWithBot(GameManager& game, Bot& bot,
                      const std::function<void(const Controls&)>& onControls)
{
    while (const std::optional<Controls> controls = bot.next(game))
    {
        if (onControls)
            onControls(*controls);
        game.play(controls->input(kUpdateInterval));
    }
    return bot.report();
}
