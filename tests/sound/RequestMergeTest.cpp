/*
 * Checks that requests for one kind of sound merge into a single request whose volume is the root
 * of the summed squares, capped at 1.
 */
#include "sound/RequestMerge.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(RequestMerge, SoundsOfOneKindAskedForTogetherBecomeOneAsLoudAsAllOfThem)
{
    std::vector<SoundRequest> requests = {
        {SoundKind::BallClick, 0.3f, -1.0f}, {SoundKind::Cushion, 0.5f, 2.0f},
        {SoundKind::BallClick, 0.4f, 3.0f},  {SoundKind::BallClick, 0.2f, 1.0f},
        {SoundKind::Mechanism, 0.9f, 0.5f},  {SoundKind::Cushion, 0.9f, -3.0f},
    };
    // The merge works in place and returns how many requests remain at the front, so the resize
    // drops the leftovers behind them.
    requests.resize(mergeSameKind(requests.data(), requests.size()));

    ASSERT_EQ(requests.size(), 3u);
    // In the order each kind was first asked for; each where its loudest sound was.
    EXPECT_EQ(requests[0].kind, SoundKind::BallClick);
    EXPECT_NEAR(requests[0].volume, std::sqrt(0.09f + 0.16f + 0.04f), 1e-6f);
    EXPECT_EQ(requests[0].x, 3.0f);
    EXPECT_EQ(requests[1].kind, SoundKind::Cushion);
    // sqrt(0.25 + 0.81) is about 1.03, so the cap applies and the result is exactly 1.
    EXPECT_EQ(requests[1].volume, 1.0f) << "louder than full volume";
    EXPECT_EQ(requests[1].x, -3.0f);
    EXPECT_EQ(requests[2].kind, SoundKind::Mechanism);
    EXPECT_EQ(requests[2].volume, 0.9f);
    EXPECT_EQ(requests[2].x, 0.5f);
}

TEST(RequestMerge, CombinedVolumesAddTheirEnergyUpToFullVolume)
{
    EXPECT_NEAR(combinedVolume(0.3f, 0.4f), 0.5f, 1e-6f);
    EXPECT_EQ(combinedVolume(0.5f, 0.0f), 0.5f);
    EXPECT_EQ(combinedVolume(0.8f, 0.8f), 1.0f);
}
