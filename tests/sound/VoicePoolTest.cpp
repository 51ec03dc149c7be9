#include "sound/VoicePool.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(VoicePool, TakesEveryFreeVoiceBeforeTakingABusyOne)
{
    VoicePool pool(24);
    std::set<std::size_t> taken;
    for (int i = 0; i < 24; ++i)
        taken.insert(pool.take(0.001 * i, 1.0f, 10.0));
    EXPECT_EQ(taken.size(), 24u);
}

TEST(VoicePool, WhenAllAreBusyTakesTheOneThatSoundsQuietestNow)
{
    VoicePool pool(3);
    const std::size_t loud = pool.take(0.0, 0.9f, 1.0);
    const std::size_t quiet = pool.take(0.0, 0.2f, 1.0);
    const std::size_t middle = pool.take(0.0, 0.6f, 1.0);
    EXPECT_EQ(pool.take(0.1, 1.0f, 1.0), quiet);
    // The new sound is now the loudest; the middle one is the quietest left, then the loud one.
    EXPECT_EQ(pool.take(0.1, 1.0f, 1.0), middle);
    EXPECT_EQ(pool.take(0.1, 1.0f, 1.0), loud);
}

TEST(VoicePool, ASoundNearItsEndCountsAsQuieterThanASofterOneJustStarted)
{
    VoicePool pool(2);
    const std::size_t fading = pool.take(0.0, 1.0f, 1.0);
    pool.take(0.9, 0.5f, 1.0);
    // 5 % of the loud sound is left, against 95 % of the soft one.
    EXPECT_EQ(pool.take(0.95, 0.5f, 1.0), fading);
}

TEST(VoicePool, TakesTheOldestOfEquallyQuietVoicesAndFinishedOnesAreFree)
{
    VoicePool pool(2);
    const std::size_t first = pool.take(0.0, 1.0f, 0.1);
    const std::size_t second = pool.take(0.05, 0.01f, 10.0);
    // The first sound has ended: free, so quieter than the faint one still playing.
    EXPECT_EQ(pool.take(0.2, 1.0f, 0.1), first);
    // Both ended by now: the oldest start goes first.
    EXPECT_EQ(pool.take(20.0, 1.0f, 0.1), second);
    EXPECT_EQ(pool.take(20.0, 1.0f, 0.1), first);
}
