#include "app/UpdateWait.hpp"

#include <SFML/System/Clock.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using std::chrono::microseconds;

TEST(UpdateWait, SleepsJustPastTheDueMomentAndNeverLongerThanAnInterval)
{
    const struct
    {
        float elapsed;
        float due;
        microseconds wait;
    } cases[] = {
        // Right after an update: the whole interval, rounded up, and a little more.
        {0.0f, kUpdateInterval, microseconds(16667 + 20)},
        {0.010f, kUpdateInterval, microseconds(6667 + 20)},
        // On the moment itself the update is not yet due: the strict test needs a little more.
        {kUpdateInterval, kUpdateInterval, microseconds(20)},
        // Past the moment: no sleep at all.
        {0.017f, kUpdateInterval, microseconds(0)},
        {0.5f, 0.0f, microseconds(0)},
        // A recorded update of 4 s: one interval at a time, so the window stays alive.
        {0.0f, 4.0f, microseconds(16667 + 20)},
        {3.99f, 4.0f, microseconds(10000 + 20)},
        // A length that is no number is never waited for.
        {0.0f, std::numeric_limits<float>::quiet_NaN(), microseconds(0)},
    };
    for (const auto& c : cases)
    {
        const microseconds wait = waitBefore(c.elapsed, c.due);
        // The float difference may round the last microsecond either way.
        EXPECT_LE(std::abs((wait - c.wait).count()), 1)
            << c.elapsed << " s after an update due after " << c.due << " s: " << wait.count();
    }
}

TEST(UpdateWait, ReturnsOnlyOnceTheUpdateIsDue)
{
    sf::Clock clock;
    sleepUntilDue(clock, 0.005f);
    EXPECT_GT(clock.getElapsedTime().asSeconds(), 0.005f);

    // A wait for a long update is cut at one interval, so that events and frames go on.
    clock.restart();
    sleepUntilDue(clock, 10.0f);
    const float slept = clock.getElapsedTime().asSeconds();
    EXPECT_GT(slept, kLongestWait);
    EXPECT_LT(slept, 5.0f);
}
