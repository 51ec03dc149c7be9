/*
 * Checks the generated sounds against the WAV decoder and against the files stored in
 * assets/sounds. Both tests make the sounds afresh; the first encodes and decodes them in memory,
 * the second reads the stored files through a relative path, so the working directory must hold
 * assets.
 */
#include "sound/WavFile.hpp"
#include "sounds/Recipes.hpp"
#include "sounds/Synthesis.hpp"
#include "sounds/WavWriter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SoundGenerator, WritesFilesThatDecodeToExactlyItsSamples)
{
    for (const sounds::GeneratedSound& sound : sounds::makeSounds())
    {
        std::string error;
        const std::optional<WavSound> decoded =
            decodeWav(sounds::encodeWav(sound.samples, sounds::kSampleRate), error);
        ASSERT_TRUE(decoded.has_value()) << sound.fileName << " " << error;
        EXPECT_EQ(decoded->samples, sound.samples) << sound.fileName;
        EXPECT_EQ(decoded->sampleRate, sounds::kSampleRate);
    }
}

TEST(SoundGenerator, MakesTheCommittedSoundsAgain)
{
    // Floating-point functions may round a last bit differently elsewhere, hence one step of
    // tolerance.
    for (const sounds::GeneratedSound& sound : sounds::makeSounds())
    {
        std::string error;
        const std::optional<WavSound> committed = readWav("assets/sounds/" + sound.fileName, error);
        ASSERT_TRUE(committed.has_value()) << sound.fileName << " " << error;
        // Ends the test on a length mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(committed->samples.size(), sound.samples.size()) << sound.fileName;
        int differing = 0;
        // A stored 100 against a made 101 passes; against 102 it counts.
        for (std::size_t i = 0; i < sound.samples.size(); ++i)
            differing += std::abs(committed->samples[i] - sound.samples[i]) > 1 ? 1 : 0;
        EXPECT_EQ(differing, 0) << sound.fileName << ": run the sounds target";
    }
}
