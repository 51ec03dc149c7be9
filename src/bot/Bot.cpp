#include "bot/Bot.hpp"

#include "bot/MotionModel.hpp"
#include "game/GameManager.hpp"

#include <cmath>
#include <cstdlib>

namespace
{
/// Main's update length at 60 updates per second.
constexpr float kUpdateSeconds = 1.0f / 60.0f;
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
/// A game is given up after this many updates whatever the shots, so that play always ends
/// (nearly two hours of game time).
constexpr long kMostUpdates = 400000;

float speedOf(const b2Body* body)
{
    return body->GetLinearVelocity().Length();
}
} // namespace

Bot::Bot(GameManager& game, std::uint32_t seed, BotLimits limits)
    : game(game), random(seed), limits(limits)
{
}

void Bot::send(const Controls& controls)
{
    if (onControls)
        onControls(controls);
    game.chargeShot(controls.spaceHeld);
    game.applyControls(controls.move(), controls.rotation(), controls.aimDelta());
    game.update(kUpdateSeconds);
    ++report.updates;
}

void Bot::idle(int updates)
{
    for (int i = 0; i < updates; ++i)
        send(Controls{});
}

bool Bot::tableAtRest() const
{
    if (speedOf(game.whiteBall.body) >= kStillSpeed)
        return false;
    for (const DynamicPolygon& ball : game.balls)
    {
        if (!ball.pocketed && speedOf(ball.body) >= kStillSpeed)
            return false;
    }
    return true;
}

void Bot::settle()
{
    for (int i = 0; i < limits.mostSettleUpdates && !tableAtRest(); ++i)
        idle(1);
    // The cue ball must be below the game's rest speed to take a shot at all.
    while (!game.whiteBall.isAtRest() && report.updates < kMostUpdates)
        idle(1);
}

void Bot::driveCubeTo(const b2Vec2& target)
{
    for (int i = 0; i < kMostCubeUpdates; ++i)
    {
        const b2Vec2 offset = target - game.cube.body->GetPosition();
        Controls controls;
        if (std::fabs(offset.x) > kCubeTolerance)
            controls.moveX = keyPairFor(offset.x > 0.0f ? 1 : -1);
        if (std::fabs(offset.y) > kCubeTolerance)
            controls.moveY = keyPairFor(offset.y > 0.0f ? 1 : -1);
        if (controls.moveX == KeyPair::Neither && controls.moveY == KeyPair::Neither)
            break;
        send(controls);
    }
    // One update with the keys released stops the cube where it is.
    idle(1);
}

b2Vec2 Bot::parkingSpot(const TableView& view) const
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

void Bot::parkCube()
{
    const TableView view = TableView::capture(game);
    const b2Vec2 spot = parkingSpot(view);
    const bool parked = b2Distance(view.cube.position, spot) < kParkedDistance;
    if (parked && view.trapdoorsOpen())
        return;
    if (parked)
    {
        // On the trigger with the flaps shut: a ball's contact with the trigger ended after
        // the cube's began. Back off and press it again.
        const b2Vec2 away = spot - view.trapdoorTrigger.centre;
        driveCubeTo(spot + (kRetriggerDistance / away.Length()) * away);
    }
    driveCubeTo(spot);
    for (int i = 0; i < kFlapOpeningUpdates && !TableView::capture(game).trapdoorsOpen(); ++i)
        idle(1);
}

void Bot::execute(const ShotPlan& plan)
{
    Controls turning;
    turning.turnAim = keyPairFor(plan.aimSteps);
    for (int i = 0; i < std::abs(plan.aimSteps); ++i)
        send(turning);
    idle(plan.waitUpdates);
    Controls charging;
    charging.spaceHeld = true;
    for (int i = 0; i < plan.chargeUpdates; ++i)
        send(charging);
    idle(1);

    ++report.shots;
    switch (plan.kind)
    {
    case ShotPlan::Kind::Pot:
        ++report.potShots;
        break;
    case ShotPlan::Kind::Reposition:
        ++report.repositions;
        break;
    case ShotPlan::Kind::Scatter:
        ++report.scatters;
        break;
    }
}

BotReport Bot::play()
{
    const int ballCount = static_cast<int>(game.balls.size());
    parkCube();
    while (game.pocketedCount < ballCount && report.shots < limits.mostShots &&
           report.updates < kMostUpdates)
    {
        settle();
        parkCube();
        // Balls can still drop while the table settles or the cube moves.
        if (game.pocketedCount == ballCount)
            break;
        const TableView view = TableView::capture(game);
        ShotPlanner planner(view, random);
        const ShotPlan plan = planner.choose();
        if (onPlan)
            onPlan(view, plan);
        execute(plan);
        if (plan.kind == ShotPlan::Kind::Pot)
        {
            settle();
            if (game.balls[static_cast<std::size_t>(plan.target)].pocketed)
                ++report.potsMade;
        }
        if (onShot)
            onShot(plan);
    }
    settle();
    report.pocketed = game.pocketedCount;
    report.cleared = game.pocketedCount == ballCount;
    return report;
}
