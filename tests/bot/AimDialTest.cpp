#include "bot/AimDial.hpp"

#include "objects/WhiteBall.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kMostSteps = 378;
constexpr float kPi = 3.14159265f;
} // namespace

TEST(AimDial, ComesToTheAimTheCueBallTurnsTo)
{
    // Sums of a float step drift from n times the step; the dial must drift exactly alike.
    const float start = 0.7f;
    const AimDial dial(start, kMostSteps);
    for (float step : {0.025f, -0.025f})
    {
        WhiteBall ball;
        ball.aimAngle = start;
        for (int n = 1; n <= kMostSteps; ++n)
        {
            ball.turnAim(step);
            const int steps = step > 0.0f ? n : -n;
            ASSERT_EQ(dial.aimAfter(steps), ball.getAimAngle()) << steps << " steps";
        }
    }
}

TEST(AimDial, OffersEveryDirectionToWithinAboutASixthOfAStep)
{
    // A full turn is not a whole number of steps: turning once round either way shifts the grid
    // by about a third of a step, so the three grids together leave gaps of a third at most.
    const AimDial dial(0.0f, kMostSteps);
    const float worst = 0.18f * AimDial::kStep;
    for (int i = 0; i < 2000; ++i)
    {
        const float direction = -kPi + 2.0f * kPi * static_cast<float>(i) / 2000.0f;
        const int steps = dial.nearest(direction, kMostSteps);
        EXPECT_LE(std::fabs(wrapAngle(dial.aimAfter(steps) - direction)), worst) << direction;
    }
}

TEST(AimDial, ListsTheAimsWithinAWindowAcrossTheHalfTurn)
{
    const AimDial dial(0.0f, kMostSteps);
    const float window = 0.02f;
    for (float direction : {0.3f, kPi - 0.005f, -kPi + 0.005f})
    {
        const std::vector<int> near = dial.near(direction, window);
        EXPECT_GE(near.size(), 3u) << direction;
        for (int steps : near)
            EXPECT_LE(std::fabs(wrapAngle(dial.aimAfter(steps) - direction)), window + 1e-5f);
    }
}
