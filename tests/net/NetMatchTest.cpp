// Two sides of a network match in this process, each with its own game, over real loopback
// sockets: a difference forced between their tables is found and repaired, and a joiner that is
// gone mid-visit comes back with nothing lost.

#include "net/NetMatch.hpp"

#include "game/GameManager.hpp"
#include "support/TwoSides.hpp"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

TEST_F(TwoSides, ATableNudgedOnOneSideIsRebuiltOnBothFromTheTableOfTheSideWhoseVisitItWas)
{
    startHost();
    startJoiner(host->port());
    // Visit 1 is the host's: once its break has been played on the joiner's side, a ball there
    // is pushed, as a physics that differed would.
    ASSERT_TRUE(runUntil([this] { return joiner->game().shotsFired() == 1; }, 30.0));
    ASSERT_EQ(joiner->source().match()->visitNumber(), 1);
    b2Body* pushed = joiner->game().balls().front().body;
    pushed->ApplyLinearImpulseToCenter(b2Vec2(0.2f * pushed->GetMass(), 0.0f), true);

    ASSERT_TRUE(runUntil(
        [this]
        {
            // Each side says so, in the same words: the table of the side whose visit it was.
            return timesPrinted("The tables differed after visit 1: both rebuilt from Player "
                                "1's table") == 2 &&
                   !host->rebuilds().empty() && !joiner->rebuilds().empty();
        },
        30.0));
    const std::size_t rebuilt = host->rebuilds().front();
    EXPECT_EQ(joiner->rebuilds().front(), rebuilt)
        << "both rebuild at the same point of the stream";
    EXPECT_EQ(sameTablesAt(rebuilt - 1), std::optional<bool>(false))
        << "the nudge made the tables differ";
    EXPECT_EQ(sameTablesAt(rebuilt), std::optional<bool>(true)) << "both rebuilt from one table";

    // Play goes on, and the tables stay one through the end of the next visit.
    ASSERT_TRUE(runUntil([this] { return bothInVisit(3); }, 40.0));
    EXPECT_GT(expectSameTablesFrom(rebuilt), 1);
    EXPECT_EQ(host->rebuilds().size(), 1u);
    EXPECT_EQ(joiner->rebuilds().size(), 1u);
}

TEST_F(TwoSides, AJoinerGoneMidVisitAndStartedAgainWithTheSameCodeCatchesUpWithNothingLost)
{
    startHost();
    startJoiner(host->port());
    // Gone in the middle of its own visit, its shot rolling.
    ASSERT_TRUE(runUntil(
        [this]
        {
            const Match* match = joiner->source().match();
            return match && match->sideToPlay() == Side::Second;
        },
        40.0));
    const int shots = joiner->game().shotsFired();
    ASSERT_TRUE(runUntil([this, shots] { return joiner->game().shotsFired() > shots; }, 30.0));
    const std::size_t held = host->source().streamLength();
    joiner.reset();
    ASSERT_TRUE(runUntil([this] { return printed("Connection lost: "); }, 10.0));

    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return printed("Player 2 is back"); }, 10.0));
    // It replays what was played before it went, and play goes on past it.
    ASSERT_TRUE(runUntil(
        [this, held]
        {
            return joiner->source().playedLength() > held + 300 &&
                   host->source().playedLength() > held + 300;
        },
        40.0));
    EXPECT_GT(expectSameTablesFrom(0), 1);
    EXPECT_TRUE(host->rebuilds().empty());
    EXPECT_FALSE(printed("The tables differed"));
}

TEST_F(TwoSides, AWatchingSideAtHalfTheFrameRatePlaysEveryUpdateDueAndStaysABufferBehind)
{
    // At the clock's pace, so that the host's updates come as fast as the joiner's pace plays
    // them.
    startHost(1.0);
    startJoiner(host->port(), 1.0);
    // Visit 1 is the host's break: the joiner watches it, passing only every other update of the
    // host's, as a slower machine would. Played one a pass, it would fall behind by a frame's
    // worth of updates each frame until it caught up at once, past kCatchUpUpdates waiting.
    constexpr std::size_t kWatched = 240;
    constexpr auto kFrame = std::chrono::duration<double>(2.0 * kUpdateInterval);
    const auto start = std::chrono::steady_clock::now();
    auto lastPass = start;
    std::size_t mostWaiting = 0;
    while (host->source().streamLength() < kWatched &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(40))
    {
        host->pass();
        if (std::chrono::steady_clock::now() - lastPass >= kFrame)
        {
            lastPass = std::chrono::steady_clock::now();
            joiner->pass();
            const NetMatch& watching = joiner->source();
            mostWaiting = std::max(mostWaiting, watching.streamLength() - watching.playedLength());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(host->source().streamLength(), kWatched);
    ASSERT_EQ(host->source().match()->visitNumber(), 1) << "the joiner watched all along";
    // A tenth of a second in hand, up to kBehindSeconds when the network was uneven, and a frame:
    // far fewer than a catch-up's worth, with room for a slow machine's hiccup.
    EXPECT_LT(mostWaiting, 40u);
    EXPECT_GT(joiner->source().playedLength(), kWatched - 40);
}
