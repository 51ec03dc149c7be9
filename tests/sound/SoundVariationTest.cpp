/*
 * Checks how sound files and pitches are chosen from a seed, a kind and a volume. A helper replays
 * a fixed sequence of requests, so whole runs can be compared between seeds or searched for
 * repeats. The kinds take turns in it, which puts the previous request of a kind three places
 * back.
 */
#include "sound/SoundVariation.hpp"

#include "sound/SoundFiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr SoundKind kKinds[] = {SoundKind::BallClick, SoundKind::Cushion, SoundKind::BallDrop};

/// The choices for a fixed run of requests: the kinds in turn, at volumes all over the range.
std::vector<SoundChoice> run(std::uint32_t seed, int count)
{
    // A fresh object for each run makes the result depend on the seed and the count alone.
    SoundVariation variation(seed);
    std::vector<SoundChoice> choices;
    for (int i = 0; i < count; ++i)
        choices.push_back(variation.choose(kKinds[i % 3], static_cast<float>(i % 10) / 9.0f));
    return choices;
}

// Pitches are compared exactly, and runs of different length count as different.
bool same(const std::vector<SoundChoice>& a, const std::vector<SoundChoice>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SoundChoice& x, const SoundChoice& y)
                      { return x.file == y.file && x.pitch == y.pitch; });
}
} // namespace

TEST(SoundVariation, TheSameSeedChoosesTheSameAndAnotherSeedOtherwise)
{
    EXPECT_TRUE(same(run(7, 200), run(7, 200)));
    EXPECT_FALSE(same(run(7, 200), run(8, 200)));
    // These seeds differ in their top bit alone, so that bit has to influence the choices too.
    EXPECT_FALSE(same(run(0, 200), run(1u << 31, 200)));
}

TEST(SoundVariation, AHarderHitPlaysAHarderFile)
{
    SoundVariation variation(3);
    int last = -1;
    for (float volume :
         {0.05f, 0.3f, SoundVariation::kMediumVolume, 0.6f, SoundVariation::kHardVolume, 1.0f})
    {
        const int strength = SoundVariation::strengthOf(volume);
        // This relies on the volumes above being listed in rising order.
        EXPECT_GE(strength, last) << volume;
        last = strength;
        for (int i = 0; i < 10; ++i)
        {
            const SoundChoice choice = variation.choose(SoundKind::BallClick, volume);
            // Files are numbered strength by strength: with 4 takes each, files 4 to 7 would be
            // strength 1.
            EXPECT_EQ(choice.file / soundTakes(SoundKind::BallClick), strength) << volume;
        }
    }
    EXPECT_EQ(SoundVariation::strengthOf(0.0f), 0);
    EXPECT_EQ(SoundVariation::strengthOf(1.0f), kSoundStrengths - 1);
}

TEST(SoundVariation, NoSoundRepeatsTheLastOfItsKindYetPitchesFillTheirSpread)
{
    const std::vector<SoundChoice> choices = run(11, 3000);
    // Both start on the far side of the spread, so real pitches replace them.
    float lowest = 2.0f;
    float highest = 0.0f;
    for (std::size_t i = 0; i < choices.size(); ++i)
    {
        const SoundChoice& choice = choices[i];
        ASSERT_GE(choice.pitch, 1.0f - SoundVariation::kPitchSpread - 1e-6f);
        ASSERT_LE(choice.pitch, 1.0f + SoundVariation::kPitchSpread + 1e-6f);
        lowest = std::min(lowest, choice.pitch);
        highest = std::max(highest, choice.pitch);
        if (i < 3)
            continue;
        // The same kind three requests before: another take, and a pitch well apart.
        const SoundChoice& before = choices[i - 3];
        const int takes = soundTakes(kKinds[i % 3]);
        // The remainder strips the strength, so the take must change even when the volume moved to
        // another strength.
        EXPECT_NE(choice.file % takes, before.file % takes) << i;
        EXPECT_GE(std::abs(choice.pitch - before.pitch), SoundVariation::kPitchGap - 1e-6f) << i;
    }
    // The extremes must reach the outer tenth of the spread on both sides.
    EXPECT_LT(lowest, 1.0f - 0.9f * SoundVariation::kPitchSpread);
    EXPECT_GT(highest, 1.0f + 0.9f * SoundVariation::kPitchSpread);
}
