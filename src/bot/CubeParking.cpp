#include "bot/CubeParking.hpp"

#include "bot/CubeSweep.hpp"
#include "bot/MotionModel.hpp"
#include "bot/ShotPlan.hpp"
#include "bot/TableView.hpp"

#include <cmath>

namespace
{
/// The cube counts as parked within this distance of its parking spot, metres.
constexpr float kParkedDistance = 0.06f;
/// How close the cube is driven to its target on each axis, metres.
constexpr float kCubeTolerance = 0.009f;
constexpr int kMostCubeUpdates = 900;
/// Updates the flaps get to swing open once the trigger is touched.
constexpr int kFlapOpeningUpdates = 60;
/// How far the cube backs off the trigger to press it again, metres.
constexpr float kRetriggerDistance = 0.45f;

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

b2Vec2 CubeParking::parkingSpot(const TableView& view)
{
    return parkingSpotFor(view);
}

TableView CubeParking::parkedView(const TableView& view)
{
    TableView parked = view;
    parked.cube.position = parkingSpotFor(view);
    parked.cube.velocity.SetZero();
    parked.cube.angularVelocity = 0.0f;
    parked.flaps.clear();
    return parked;
}

bool CubeParking::helps(const ShotPlan& asItStands, const ShotPlan& parked)
{
    if (parked.kind != ShotPlan::Kind::Pot)
        return false;
    return asItStands.kind != ShotPlan::Kind::Pot || 2.0f * asItStands.margin < parked.margin;
}

CubeParking::Spots CubeParking::spotsFor(const TableView& view)
{
    Spots spots;
    spots.park = parkingSpotFor(view);
    const b2Vec2 away = spots.park - view.trapdoorTrigger.centre;
    spots.backOff = spots.park + (kRetriggerDistance / away.Length()) * away;
    return spots;
}

void CubeParking::start(bool sparingBalls)
{
    step = Step::Look;
    sparesBalls = sparingBalls;
}

std::optional<Controls> CubeParking::next(const GameManager& game)
{
    const Controls released;
    const TableStatus table(game);
    for (;;)
    {
        switch (step)
        {
        case Step::Look:
        {
            if (!spots)
                spots = spotsFor(TableView::capture(game));
            const bool parked = b2Distance(table.cubePosition(), spots->park) < kParkedDistance;
            if (parked && table.trapdoorsOpen())
                return std::nullopt;
            // On the trigger with the flaps shut, a ball's contact with the trigger ended after
            // the cube's began: it backs off and presses it again.
            const b2Vec2 first = parked ? spots->backOff : spots->park;
            if (sparesBalls && !cubeSweepsClear(TableView::capture(game), first))
                return std::nullopt;
            if (parked)
                startDriving(spots->backOff, Step::DriveToSpot);
            else
                step = Step::DriveToSpot;
            break;
        }
        case Step::DriveToSpot:
            startDriving(spots->park, Step::OpenFlaps);
            break;
        case Step::Drive:
        {
            const Controls keys = driveKeys(table.cubePosition());
            const bool arrived = keys.moveX == KeyPair::Neither && keys.moveY == KeyPair::Neither;
            if (count < kMostCubeUpdates && !arrived)
            {
                ++count;
                return keys;
            }
            // One update with the keys released stops the cube where it is.
            step = afterDriving;
            count = 0;
            return released;
        }
        case Step::OpenFlaps:
            if (count < kFlapOpeningUpdates && !table.trapdoorsOpen())
            {
                ++count;
                return released;
            }
            step = Step::Look;
            return std::nullopt;
        }
    }
}

void CubeParking::startDriving(const b2Vec2& target, Step then)
{
    step = Step::Drive;
    count = 0;
    driveTarget = target;
    afterDriving = then;
}

Controls CubeParking::driveKeys(const b2Vec2& cube) const
{
    const b2Vec2 offset = driveTarget - cube;
    Controls keys;
    if (std::fabs(offset.x) > kCubeTolerance)
        keys.moveX = keyPairFor(offset.x > 0.0f ? 1 : -1);
    if (std::fabs(offset.y) > kCubeTolerance)
        keys.moveY = keyPairFor(offset.y > 0.0f ? 1 : -1);
    return keys;
}
