// One update of play (the shot, the controls, the world step) and what the game knows of it
// afterwards: whether the table rests, what each shot pocketed and what its cue ball met first.

#include "game/GameManager.hpp"
#include "game/PutBack.hpp"
#include "game/ShotTiming.hpp"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <iostream>

namespace
{
/// The cue strike's volume at the smallest charge; it grows in proportion up to 1 at full charge.
constexpr float kQuietestCueStrike = 0.15f;
} // namespace

void GameManager::chargeShot(bool spaceHeld)
{
    if (cueBall.isAtRest())
    {
        if (spaceHeld)
        {
            const ChargeStep step = chargeStep(shotCharge);
            // Below full the step adds to the charge, and the line shows the sum before the cap.
            if (step.sum > shotCharge)
                std::cout << "Charging... " << step.sum << std::endl;
            shotCharge = step.charge;
            if (shotCharge >= kFullCharge)
                std::cout << "Charged! " << shotCharge << std::endl;
        }
        else
        {
            if (shotCharge > 0.0f)
            {
                // The ball is at rest here, so the shot fires.
                shots.push_back(Shot{pocketed, cueBallDrops, pocketedBalls(), BallSet()});
                firstContactPending = true;
                leftBehind = ballsLeftBehind();
                cueBall.shoot(shotCharge);
                if (sound != nullptr)
                    sound->play(SoundKind::CueStrike,
                                kQuietestCueStrike + (1.0f - kQuietestCueStrike) * shotCharge,
                                cueBall.body->GetPosition().x);
            }
            shotCharge = 0.0f;
        }
    }
    overlayTexts.showCharge(shotCharge);
}

void GameManager::applyControls(b2Vec2 move, float rotation, float aimDelta)
{
    drivenCube.drive(move, rotation);
    cueBall.turnAim(aimDelta);
}

void GameManager::update(float dt)
{
    // Box2D steps by any length but one that is not finite or whose inverse, which it computes
    // for the step, overflows: either would make every moving body's state infinite or NaN.
    // Such a length makes no world step; every other length makes exactly one.
    const bool steppable = std::isfinite(dt) && (dt <= 0.0f || std::isfinite(1.0f / dt));
    if (steppable)
        physics->Step(dt, kSolverIterations, kSolverIterations);
    // Only from a shot until its cue ball first touches a ball; otherwise one test.
    if (firstContactPending)
        noteFirstContact();
    // A cue ball that reaches a pocket asks to go back to its spot. It asks once more when its
    // contact with the pocket ends, from the spot itself, and that is no new pocketing.
    if (cueBall.respawnPending && cueBall.getPosition() != cueBall.spawnPosition)
        ++cueBallDrops;
    strays += sendStraysBack(*physics, cueBall, drivenCube, rack);

    int liveCount = 0;
    for (DynamicPolygon& ball : rack)
    {
        if (ball.pocketed)
            continue;
        ball.update();
        ++liveCount;
    }
    pocketed = static_cast<int>(rack.size()) - liveCount;

    for (PhysicalObject* object : updateList)
        object->update();

    if (cueBall.isAtRest())
    {
        aimLine.setAngle(cueBall.getAimAngle());
        aimLine.update(cueBall.getPosition());
    }

    overlayTexts.showPocketed(pocketed, rack.size());

    if (debugDrawEnabled)
        debugDraw.clear();
}

bool GameManager::isTableAtRest() const
{
    if (!cueBall.isAtRest() || !drivenCube.isAtRest())
        return false;
    for (const DynamicPolygon& ball : rack)
    {
        if (!ball.pocketed && !ball.isAtRest())
            return false;
    }
    return true;
}

bool GameManager::areBallsStill() const
{
    if (cueBall.body->GetLinearVelocity().Length() >= kStillSpeed)
        return false;
    for (const DynamicPolygon& ball : rack)
    {
        if (!ball.pocketed && ball.body->GetLinearVelocity().Length() >= kStillSpeed)
            return false;
    }
    return true;
}

bool GameManager::isTableStill() const
{
    return areBallsStill() && drivenCube.body->GetLinearVelocity().Length() < kStillSpeed;
}

bool GameManager::allPocketed() const
{
    return pocketed == static_cast<int>(rack.size());
}

int GameManager::pocketedSinceShot(int shot) const
{
    return pocketed - shots.at(static_cast<std::size_t>(shot - 1)).pocketedBefore;
}

bool GameManager::cueBallPocketedSinceShot(int shot) const
{
    return cueBallDrops > shots.at(static_cast<std::size_t>(shot - 1)).cueBallPocketingsBefore;
}

BallSet GameManager::ballsPocketedSinceShot(int shot) const
{
    return pocketedBalls() - shots.at(static_cast<std::size_t>(shot - 1)).ballsDownBefore;
}

BallSet GameManager::firstContactSinceShot(int shot) const
{
    return shots.at(static_cast<std::size_t>(shot - 1)).firstContact;
}

BallSet GameManager::pocketedBalls() const
{
    BallSet down;
    for (const DynamicPolygon& ball : rack)
    {
        if (ball.pocketed)
            down = down | BallSet::of(ball.number);
    }
    return down;
}

void GameManager::noteFirstContact()
{
    // The contacts that touch after the step: one that began in it stays on the list at least
    // until the next step, so none is missed. A ball left behind counts again once it has
    // parted from the cue ball.
    const BallSet touching = ballsTouchingCueBall();
    leftBehind = leftBehind & touching;
    const BallSet touched = touching - leftBehind;
    if (touched.empty())
        return;
    shots.back().firstContact = touched;
    firstContactPending = false;
}

BallSet GameManager::ballsLeftBehind() const
{
    // A ball the cue ball rests against is no contact of a shot that leaves it.
    const BallSet touching = ballsTouchingCueBall();
    if (touching.empty())
        return touching;
    const b2Vec2 aim(std::cos(cueBall.getAimAngle()), std::sin(cueBall.getAimAngle()));
    BallSet behind;
    for (const DynamicPolygon& ball : rack)
    {
        const b2Vec2 toBall = ball.body->GetPosition() - cueBall.body->GetPosition();
        if (touching.contains(ball.number) && b2Dot(aim, toBall) <= 0.0f)
            behind = behind | BallSet::of(ball.number);
    }
    return behind;
}

BallSet GameManager::ballsTouchingCueBall() const
{
    // Pockets and triggers are sensors, whose contacts are no touch.
    BallSet touching;
    for (const b2ContactEdge* edge = cueBall.body->GetContactList(); edge != nullptr;
         edge = edge->next)
    {
        const b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() ||
            contact->GetFixtureB()->IsSensor())
            continue;
        for (const DynamicPolygon& ball : rack)
        {
            if (ball.body == edge->other)
                touching = touching | BallSet::of(ball.number);
        }
    }
    return touching;
}
