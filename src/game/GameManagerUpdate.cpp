#include "game/FreeSpot.hpp"
#include "game/GameManager.hpp"
#include "game/PlayingArea.hpp"
#include "game/ShotTiming.hpp"
#include "objects/CollisionFilter.hpp"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace
{
/// The charge bar at full charge, metres.
constexpr float kChargeBarWidth = 1.28f;
constexpr float kChargeBarHeight = 0.64f;
/// The full bar's picture in the sprite sheet, pixels.
constexpr int kChargeBarLeft = 768;
constexpr int kChargeBarTop = 896;
constexpr float kChargeBarPixelWidth = 256.0f;
constexpr int kChargeBarPixelHeight = 128;
/// The cue strike's volume at the smallest charge; it grows in proportion up to 1 at full charge.
constexpr float kQuietestCueStrike = 0.15f;
} // namespace

void GameManager::chargeShot(bool spaceHeld)
{
    if (whiteBall.isAtRest())
    {
        if (spaceHeld)
        {
            const ChargeStep step = chargeStep(charge);
            // Below full the step adds to the charge, and the line shows the sum before the cap.
            if (step.sum > charge)
                std::cout << "Charging... " << step.sum << std::endl;
            charge = step.charge;
            if (charge >= kFullCharge)
                std::cout << "Charged! " << charge << std::endl;
        }
        else
        {
            if (charge > 0.0f)
            {
                // The ball is at rest here, so the shot fires.
                shots.push_back(Shot{pocketedCount, cueBallPocketings});
                whiteBall.shoot(charge);
                if (sound != nullptr)
                    sound->play(SoundKind::CueStrike,
                                kQuietestCueStrike + (1.0f - kQuietestCueStrike) * charge,
                                whiteBall.body->GetPosition().x);
            }
            charge = 0.0f;
        }
    }

    // Each setter rebuilds the bar's vertices, so leave the bar alone when it already shows
    // this charge, as it does on every update at rest.
    const sf::Vector2f size(charge * kChargeBarWidth, kChargeBarHeight);
    if (chargeBar.getSize() != size)
        chargeBar.setSize(size);
    const int visibleWidth = static_cast<int>(std::ceil(charge * kChargeBarPixelWidth));
    const sf::IntRect visible(kChargeBarLeft, kChargeBarTop, visibleWidth, kChargeBarPixelHeight);
    if (chargeBar.getTextureRect() != visible)
        chargeBar.setTextureRect(visible);
}

void GameManager::applyControls(b2Vec2 move, float rotation, float aimDelta)
{
    cube.drive(move, rotation);
    whiteBall.turnAim(aimDelta);
}

void GameManager::update(float dt)
{
    // Box2D steps by any length but one that is not finite or whose inverse, which it computes
    // for the step, overflows: either would make every moving body's state infinite or NaN.
    // Such a length makes no world step; every other length makes exactly one.
    const bool steppable = std::isfinite(dt) && (dt <= 0.0f || std::isfinite(1.0f / dt));
    if (steppable)
        world->Step(dt, solverIterations, solverIterations);
    // A cue ball that reaches a pocket asks to go back to its spot. It asks once more when its
    // contact with the pocket ends, from the spot itself, and that is no new pocketing.
    if (whiteBall.respawnPending && whiteBall.getPosition() != whiteBall.spawnPosition)
        ++cueBallPocketings;
    sendStraysBack();

    int liveCount = 0;
    for (DynamicPolygon& ball : balls)
    {
        if (ball.pocketed)
            continue;
        ball.update();
        ++liveCount;
    }
    pocketedCount = static_cast<int>(balls.size()) - liveCount;

    for (PhysicalObject* object : physicalObjects)
        object->update();

    if (whiteBall.isAtRest())
    {
        aimRay.setAngle(whiteBall.getAimAngle());
        aimRay.update(whiteBall.getPosition());
    }

    // Building and converting the string costs more than the rest of the update's own work,
    // and the text would come out the same, so it is rewritten only when the count changes (the
    // number of balls is fixed once the table is built).
    if (pocketedCount != shownPocketedCount)
    {
        scoreText.setString("Balls pocketed: " + std::to_string(pocketedCount) + "/" +
                            std::to_string(balls.size()));
        shownPocketedCount = pocketedCount;
    }

    if (debugDrawEnabled)
        debugDraw.clear();
}

bool GameManager::isTableAtRest() const
{
    if (!whiteBall.isAtRest() || !cube.isAtRest())
        return false;
    for (const DynamicPolygon& ball : balls)
    {
        if (!ball.pocketed && !ball.isAtRest())
            return false;
    }
    return true;
}

bool GameManager::areBallsStill() const
{
    if (whiteBall.body->GetLinearVelocity().Length() >= kStillSpeed)
        return false;
    for (const DynamicPolygon& ball : balls)
    {
        if (!ball.pocketed && ball.body->GetLinearVelocity().Length() >= kStillSpeed)
            return false;
    }
    return true;
}

bool GameManager::allPocketed() const
{
    return pocketedCount == static_cast<int>(balls.size());
}

int GameManager::pocketedSinceShot(int shot) const
{
    return pocketedCount - shots.at(static_cast<std::size_t>(shot - 1)).pocketedBefore;
}

bool GameManager::cueBallPocketedSinceShot(int shot) const
{
    return cueBallPocketings > shots.at(static_cast<std::size_t>(shot - 1)).cueBallPocketingsBefore;
}

void GameManager::sendStraysBack()
{
    // One long step, after a stall, can carry a body past a wall's middle, from where the wall
    // pushes it away and nothing would ever bring it back. A body whose centre is only inside a
    // wall is left to the wall, which pushes it back onto the table.
    // The cue ball and the cube go back to their start, as after a pocket. They are settled
    // first, so that a numbered ball put back later keeps clear of where they will stand.
    DynamicPolygon* const respawning[] = {&whiteBall, &cube};
    for (DynamicPolygon* object : respawning)
    {
        if (isWithinWallMiddles(object->body->GetPosition()))
            continue;
        object->respawnPending = true;
        ++strayReturns;
    }
    // Numbered balls are placed at once, one after the other, so that each keeps clear of those
    // put back before it.
    for (DynamicPolygon& ball : balls)
    {
        if (ball.pocketed || isWithinWallMiddles(ball.body->GetPosition()))
            continue;
        ball.placeAt(putBackSpot(ball));
        ++strayReturns;
    }
}

b2Vec2 GameManager::putBackSpot(const DynamicPolygon& ball) const
{
    // Whatever a ball would collide with stands in the way: walls, balls in play, the cue ball,
    // the cube, slider bars, spinner arms and trapdoor flaps; sensors and anchors do not. A
    // cue ball or cube about to respawn stands at its start already.
    const DynamicPolygon* const respawning[] = {&whiteBall, &cube};
    std::vector<Obstacle> obstacles;
    for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body == ball.body)
            continue;
        b2Transform transform = body->GetTransform();
        for (const DynamicPolygon* object : respawning)
        {
            if (body == object->body && object->respawnPending)
                transform.Set(b2Vec2(object->spawnPosition.x, object->spawnPosition.y), 0.0f);
        }
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            const b2Filter& filter = fixture->GetFilterData();
            if (!fixture->IsSensor() && (filter.categoryBits & collision::kBallMask) != 0 &&
                (filter.maskBits & collision::kBallCategory) != 0)
                obstacles.push_back(Obstacle{fixture->GetShape(), transform});
        }
    }

    const b2Vec2 rackSpot(ball.spawnPosition.x, ball.spawnPosition.y);
    const float radius = ball.body->GetFixtureList()->GetShape()->m_radius;
    if (!overlapsAny(obstacles, rackSpot, radius))
        return rackSpot;
    // Only a centre line taken from wall to wall, which would need the balls lined up along it,
    // leaves the rack spot after all.
    return nearestFreePointOnLine(obstacles, radius, kCentreLineY, kPlayingAreaLeft,
                                  kPlayingAreaRight, rackSpot.x)
        .value_or(rackSpot);
}
