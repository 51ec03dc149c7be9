#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint64_t kSeed = 77;
/// Five and a half minutes of play: the break and several dozen shots after it.
constexpr long kUpdates = 20000;

/// Steady updates of 1/60 s with a stall of up to half a second about every 500 updates.
constexpr long kStallEvery = 500;
constexpr float kLongestStall = 0.5f;

std::unique_ptr<GameManager> newGame()
{
    return std::make_unique<GameManager>();
}
} // namespace

TEST(Determinism, TheSameSeedAndUpdateLengthsReplayTheGameBitForBit)
{
    CoutCapture capture;
    // Both games live side by side and are stepped in turns, so nothing one of them leaves
    // behind in the process can hide a difference.
    const auto first = newGame();
    const auto second = newGame();
    const GameState start = captureState(*first);
    ASSERT_TRUE(isBitIdentical(start, captureState(*second)));
    ASSERT_EQ(start.bodies.size(), static_cast<std::size_t>(first->world()->GetBodyCount()));

    SoakDriver firstDriver(*first, kSeed);
    SoakDriver secondDriver(*second, kSeed);
    UpdateLengths lengths(kSeed, kStallEvery, kLongestStall);
    for (long update = 1; update <= kUpdates; ++update)
    {
        const float dt = lengths.next();
        firstDriver.step(dt);
        secondDriver.step(dt);
        const GameState firstState = captureState(*first);
        const GameState secondState = captureState(*second);
        ASSERT_TRUE(isBitIdentical(firstState, secondState))
            << "after update " << update << ": " << firstDifference(firstState, secondState);
    }

    // The runs went somewhere: shots were fired, stalls came, the table is no longer as it was.
    EXPECT_GE(firstDriver.shotsFired(), 20);
    EXPECT_GE(lengths.stallCount(), 10);
    const GameState end = captureState(*first);
    EXPECT_FALSE(isBitIdentical(start, end));
    EXPECT_NE(stateHash(start), stateHash(end));
    EXPECT_EQ(stateHash(end), stateHash(captureState(*second)));
}

TEST(Determinism, AnotherSeedPlaysAnotherGame)
{
    CoutCapture capture;
    const auto first = newGame();
    const auto second = newGame();
    SoakDriver firstDriver(*first, kSeed);
    SoakDriver secondDriver(*second, kSeed + 1);
    UpdateLengths lengths(kSeed, kStallEvery, kLongestStall);
    for (long update = 1; update <= 2000; ++update)
    {
        const float dt = lengths.next();
        firstDriver.step(dt);
        secondDriver.step(dt);
    }

    const GameState firstState = captureState(*first);
    const GameState secondState = captureState(*second);
    EXPECT_FALSE(isBitIdentical(firstState, secondState));
    EXPECT_NE(stateHash(firstState), stateHash(secondState));
}
