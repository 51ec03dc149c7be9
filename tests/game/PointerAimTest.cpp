#include "game/PointerAim.hpp"

#include "game/UpdateInput.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const b2Vec2 kCueBall(-2.75f, -1.0f);

/// The point `distance` metres from the cue ball along `angle`.
b2Vec2 along(float angle, float distance)
{
    return kCueBall + distance * b2Vec2(std::cos(angle), std::sin(angle));
}
} // namespace

TEST(PointerAim, APressPointsTheAimAndADragTurnsItAsThePointerGoesRound)
{
    PointerAim pointer;
    EXPECT_EQ(pointer.turn(0.4f), 0.0f) << "nothing wanted, nothing turned";

    // Pointing behind the aim: the shorter way round, within a half turn.
    const float aim = 0.25f;
    pointer.pressAim(along(-2.8f, 1.5f), kCueBall, aim, false);
    EXPECT_NEAR(pointer.turn(aim), -2.8f - aim, 1e-5f);
    pointer.pressAim(along(-2.95f, 1.5f), kCueBall, aim, false);
    EXPECT_NEAR(pointer.turn(aim), 6.2831853f - 2.95f - aim, 1e-5f);
    pointer.pressAim(along(3.0f, 1.5f), kCueBall, -3.0f, false);
    EXPECT_NEAR(pointer.turn(-3.0f), 6.0f - 6.2831853f, 1e-5f);

    // An aim that has turned many times over is still taken the shorter way.
    const float wound = aim + 4.0f * 6.2831853f;
    pointer.pressAim(along(0.5f, 2.0f), kCueBall, wound, false);
    EXPECT_NEAR(pointer.turn(wound), 0.25f, 1e-4f);

    // A drag: the aim follows the pointer; once an update has played the turn, it starts from
    // the aim as it is then.
    pointer.moveTo(along(0.7f, 0.8f), kCueBall, wound, false);
    EXPECT_NEAR(pointer.turn(wound), 0.45f, 1e-4f);
    pointer.played();
    EXPECT_EQ(pointer.turn(wound + 0.45f), 0.0f);
    pointer.moveTo(along(0.6f, 3.0f), kCueBall, 0.7f, false);
    EXPECT_NEAR(pointer.turn(0.7f), -0.1f, 1e-5f);

    // Released, the pointer no longer aims.
    pointer.played();
    pointer.releaseAim();
    pointer.moveTo(along(2.0f, 1.0f), kCueBall, 0.6f, false);
    EXPECT_EQ(pointer.turn(0.6f), 0.0f);
}

TEST(PointerAim, ShiftAndTheWheelTurnTheAimFinely)
{
    PointerAim pointer;
    // With Shift, a press does not move the aim, and a drag turns it a tenth of the pointer's
    // turn.
    pointer.pressAim(along(1.0f, 1.0f), kCueBall, 0.0f, true);
    EXPECT_EQ(pointer.turn(0.0f), 0.0f);
    pointer.moveTo(along(1.2f, 1.0f), kCueBall, 0.0f, true);
    EXPECT_NEAR(pointer.turn(0.0f), 0.02f, 1e-6f);
    // Letting go of Shift goes on from there at the whole turn, with no jump to the pointer.
    pointer.moveTo(along(1.3f, 1.0f), kCueBall, 0.0f, false);
    EXPECT_NEAR(pointer.turn(0.0f), 0.12f, 1e-6f);

    // Each notch of the wheel turns the aim by the fine step, clockwise away from the player.
    PointerAim wheel;
    wheel.turnWheel(1.0f, 0.5f);
    EXPECT_NEAR(wheel.turn(0.5f), kFineAimStep, 1e-7f);
    wheel.turnWheel(-3.0f, 0.5f);
    EXPECT_NEAR(wheel.turn(0.5f), -2.0f * kFineAimStep, 1e-7f);
    wheel.turnWheel(std::nanf(""), 0.5f);
    EXPECT_NEAR(wheel.turn(0.5f), -2.0f * kFineAimStep, 1e-7f);
}

TEST(PointerAim, APointerOnTheCueBallAimsNowhere)
{
    PointerAim pointer;
    pointer.pressAim(kCueBall + b2Vec2(0.01f, 0.02f), kCueBall, 1.0f, false);
    EXPECT_EQ(pointer.turn(1.0f), 0.0f);
    // A drag that starts there aims once it leaves, from the angle it first has outside.
    pointer.moveTo(along(1.5f, 1.0f), kCueBall, 1.0f, false);
    EXPECT_EQ(pointer.turn(1.0f), 0.0f);
    pointer.moveTo(along(1.6f, 1.0f), kCueBall, 1.0f, false);
    EXPECT_NEAR(pointer.turn(1.0f), 0.1f, 1e-5f);
    // Passing over it on the way changes nothing.
    pointer.moveTo(kCueBall, kCueBall, 1.0f, false);
    EXPECT_NEAR(pointer.turn(1.0f), 0.1f, 1e-5f);
}

TEST(PointerAim, TheRightButtonChargesWhileHeldAndAButtonHeldAcrossATurnWaitsForItsRelease)
{
    PointerAim pointer;
    pointer.pressCharge();
    EXPECT_TRUE(pointer.charging());
    pointer.releaseCharge();
    EXPECT_FALSE(pointer.charging());

    pointer.pressCharge();
    pointer.pressAim(along(0.3f, 1.0f), kCueBall, 0.0f, false);
    pointer.letGo();
    EXPECT_FALSE(pointer.charging());
    EXPECT_EQ(pointer.turn(0.0f), 0.0f);
    pointer.pressCharge();
    EXPECT_FALSE(pointer.charging()) << "still the press from before the turn passed";
    pointer.releaseCharge();
    pointer.pressCharge();
    EXPECT_TRUE(pointer.charging());

    // Stopping the aim, as a moving cue ball does, keeps the charge.
    pointer.pressAim(along(0.3f, 1.0f), kCueBall, 0.0f, false);
    pointer.stopAiming();
    EXPECT_TRUE(pointer.charging());
    EXPECT_EQ(pointer.turn(0.0f), 0.0f);
    pointer.moveTo(along(0.9f, 1.0f), kCueBall, 0.0f, false);
    EXPECT_EQ(pointer.turn(0.0f), 0.0f) << "no drag goes on";
}
