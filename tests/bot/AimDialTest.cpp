#include "bot/AimDial.hpp"

#include "bot/AimDrag.hpp"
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

TEST(AimDrag, LandsOnTheAimMeantTheShorterWayRoundInAFewUpdates)
{
    // From aims the keys or earlier drags left anywhere, to aims on the dial's far grids: each
    // update turns the cue ball's aim by a finite angle within a half turn, and the last leaves
    // it pointing exactly where it was meant to.
    struct Case
    {
        float from;
        float to;
        int mostUpdates;
    };
    const Case cases[] = {
        {0.7f, 0.7f + 0.01f, 1},
        {0.7f, 0.7f - 0.3f, 3},
        {-2.9f, 2.9f, 3},
        {0.0f, 3.1f, 14},
        {12.3f, 12.3f + 9.0f, 13},
        {-40.0f, -40.0f - 2.0f * kPi + 0.4f, 3},
        {1.0f, 1.0f + 30.0f * AimDial::kStep, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        const int updates = AimDrag::updatesFor(c.to - c.from);
        EXPECT_GE(updates, 1);
        EXPECT_LE(updates, c.mostUpdates);
        WhiteBall ball;
        ball.aimAngle = c.from;
        AimDrag drag(c.from, c.to, updates);
        for (int update = 0; update < updates; ++update)
        {
            ASSERT_FALSE(drag.isOver());
            const float turn = drag.next(ball.getAimAngle());
            ASSERT_TRUE(std::isfinite(turn));
            ASSERT_LE(std::fabs(turn), kPi);
            ball.turnAim(turn);
        }
        EXPECT_TRUE(drag.isOver());
        EXPECT_NEAR(wrapAngle(ball.getAimAngle() - c.to), 0.0f, 2e-6f);
    }
    EXPECT_EQ(AimDrag::updatesFor(0.0f), 0);
}
