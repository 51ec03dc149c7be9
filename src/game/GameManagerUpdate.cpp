#include "game/GameManager.hpp"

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
                whiteBall.shoot(charge);
            charge = 0.0f;
        }
    }

    chargeBar.setSize(sf::Vector2f(charge * kChargeBarWidth, kChargeBarHeight));
    const int visibleWidth = static_cast<int>(std::ceil(charge * kChargeBarPixelWidth));
    chargeBar.setTextureRect(
        sf::IntRect(kChargeBarLeft, kChargeBarTop, visibleWidth, kChargeBarPixelHeight));
}

void GameManager::applyControls(b2Vec2 move, float rotation, float aimDelta)
{
    cube.drive(move, rotation);
    whiteBall.turnAim(aimDelta);
}

void GameManager::update(float dt)
{
    world->Step(dt, solverIterations, solverIterations);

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

    scoreText.setString("Balls pocketed: " + std::to_string(pocketedCount) + "/" +
                        std::to_string(balls.size()));

    if (debugDrawEnabled)
        debugDraw.clear();
}
