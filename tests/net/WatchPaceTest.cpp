#include "net/WatchPace.hpp"

#include "game/UpdateInput.hpp"

#include <gtest/gtest.h>

namespace
{
using Clock = WatchPace::Clock;

Clock::time_point at(double seconds)
{
    return Clock::time_point() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

constexpr double kLength = kUpdateInterval;
} // namespace

TEST(WatchPace, ARunStartsOnceATenthOfASecondIsInHandOrTheFirstUpdateHasWaitedThatLong)
{
    struct Case
    {
        double inHand;
        double waited;
        bool due;
    };
    const Case cases[] = {
        {kLength, 0.0, false},
        {0.09, 0.09, false},
        {kBufferSeconds, 0.0, true},
        {kLength, kBufferSeconds, true},
    };
    for (const Case& c : cases)
    {
        WatchPace pace;
        EXPECT_EQ(pace.isDue(at(10.0 + c.waited), kLength, at(10.0), c.inHand, false), c.due)
            << "in hand " << c.inHand << " s, waited " << c.waited << " s";
    }
}

TEST(WatchPace, EachUpdateOfARunIsDueItsLengthAfterTheOneBeforeWithoutDrifting)
{
    WatchPace pace;
    const double start = 5.0;
    ASSERT_TRUE(pace.isDue(at(start), kLength, at(start), 0.15, false));
    pace.played(true);
    // The second is due one length after the first, not before.
    EXPECT_FALSE(pace.isDue(at(start + 0.9 * kLength), kLength, at(start), 0.15, false));
    EXPECT_TRUE(pace.isDue(at(start + kLength), kLength, at(start), 0.15, false));
    pace.played(true);
    // Asked late, the third is still due on the schedule: the fourth comes one length after the
    // third's due moment, not after the late ask.
    EXPECT_TRUE(pace.isDue(at(start + 2.5 * kLength), kLength, at(start), 0.15, false));
    pace.played(true);
    EXPECT_TRUE(pace.isDue(at(start + 3.0 * kLength), kLength, at(start), 0.15, false));
    pace.played(true);
    EXPECT_FALSE(pace.isDue(at(start + 3.5 * kLength), kLength, at(start), 0.15, false));
}

TEST(WatchPace, FarBehindOrCatchingUpEveryUpdateIsDueAtOnce)
{
    WatchPace behind;
    const double start = 1.0;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(behind.isDue(at(start), kLength, at(start), kBehindSeconds + 0.01, false));
        behind.played(true);
    }
    WatchPace catchingUp;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(catchingUp.isDue(at(start), kLength, at(start), kBufferSeconds, true));
        catchingUp.played(true);
    }
    EXPECT_FALSE(WatchPace::isCatchingUp(kCatchUpUpdates));
    EXPECT_TRUE(WatchPace::isCatchingUp(kCatchUpUpdates + 1));
}

TEST(WatchPace, ARunEndsWithNothingInHandAndTheNextWaitsForItsBufferAgain)
{
    WatchPace pace;
    ASSERT_TRUE(pace.isDue(at(2.0), kLength, at(2.0), kBufferSeconds, false));
    pace.played(false);
    // One update arriving later is not due until a buffer is in hand again, however long the
    // run before it had been going.
    EXPECT_FALSE(pace.isDue(at(3.0), kLength, at(3.0), kLength, false));
    EXPECT_TRUE(pace.isDue(at(3.0 + kBufferSeconds), kLength, at(3.0), kLength, false));
}

TEST(WatchPace, AskedAgainInOnePassEveryUpdateWhoseTimeHasComeIsDueAndNoMore)
{
    // A watching side whose frames come every 2.5 lengths: each frame asks until one is not due,
    // and over a run it plays two or three a frame, never more than the schedule gives.
    WatchPace pace;
    const double start = 3.0;
    int played = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        // A little past each frame's moment, so that no ask falls on a due moment exactly.
        const double behind = frame > 0 ? 0.1 : 0.0;
        const double now = start + (2.5 * frame + behind) * kLength;
        while (pace.isDue(at(now), kLength, at(now), 0.15, false))
        {
            pace.played(true);
            ++played;
        }
        // The first of the run is due at once; each after it its length later.
        EXPECT_EQ(played, 1 + static_cast<int>(2.5 * frame + behind)) << "frame " << frame;
    }
}
