#include "game/GameManager.hpp"
#include "game/PlayingArea.hpp"

#include <box2d/b2_world.h>

#include <cmath>
#include <iostream>
#include <string>

namespace
{
/// Charge added per update while Space is held.
constexpr float kChargeStep = 0.01f;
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
            if (charge < 1.0f)
            {
                charge += kChargeStep;
                std::cout << "Charging... " << charge << std::endl;
            }
            if (charge >= 1.0f)
            {
                charge = 1.0f;
                std::cout << "Charged! " << charge << std::endl;
            }
        }
        else
        {
            if (charge > 0.0f)
            {
                // The ball is at rest here, so the shot fires.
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

void GameManager::sendStraysBack()
{
    // One long step, after a stall, can carry a body through a wall, and nothing on the far side
    // would ever bring it back. Such a body is put back at its start, as a pocketed cue ball is.
    auto sendBackIfOutside = [this](DynamicPolygon& object)
    {
        if (isInPlayingArea(object.body->GetPosition()))
            return;
        object.respawnPending = true;
        ++strayReturns;
    };
    for (DynamicPolygon& ball : balls)
    {
        if (!ball.pocketed)
            sendBackIfOutside(ball);
    }
    sendBackIfOutside(whiteBall);
    sendBackIfOutside(cube);
}
