/*
 * Checks that the generator, the WAV writer and reader, the player's list of file names and the
 * folder assets/sounds agree with one another. Written files go to a temporary folder, so the
 * stored ones are only read. The relative path to them means the working directory must hold
 * assets.
 */
#include "generate/sounds/Recipes.hpp"
#include "generate/sounds/Synthesis.hpp"
#include "generate/sounds/WavWriter.hpp"
#include "sound/SoundFiles.hpp"
#include "sound/WavFile.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

TEST(SoundGenerator, WritesFilesThatReadBackAsExactlyItsSamplesAt44100PerSecond)
{
    const TemporaryDirectory folder;
    for (const sounds::GeneratedSound& sound : sounds::makeSounds())
    {
        const std::string path = folder.path(sound.fileName);
        ASSERT_TRUE(sounds::writeWav(path, sound.samples, sounds::kSampleRate)) << path;
        std::string error;
        const std::optional<WavSound> read = readWav(path, error);
        ASSERT_TRUE(read.has_value()) << sound.fileName << " " << error;
        EXPECT_EQ(read->samples, sound.samples) << sound.fileName;
        // The rate is spelled out here, so a change of kSampleRate fails this test instead of
        // passing unnoticed.
        EXPECT_EQ(read->sampleRate, 44100u);
    }
}

TEST(SoundGenerator, ReportsAFileItCannotWrite)
{
    const TemporaryDirectory folder;
    // Nothing creates the subfolder "missing", so the file cannot be opened and the failure has to
    // come back as false.
    EXPECT_FALSE(sounds::writeWav(folder.path("missing/ball.wav"), {0, 1, 2}, sounds::kSampleRate));
}

TEST(SoundGenerator, MakesEveryFileThePlayerReadsAndTheFolderHoldsNoOther)
{
    // The names the player can ask for, gathered over each kind and each of its variants, are the
    // reference for both comparisons below.
    std::set<std::string> read;
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        for (int i = 0; i < soundFileCount(kind); ++i)
            read.insert(soundFileName(kind, i));
    }
    std::set<std::string> made;
    // insert reports false for a name already in the set; without this check the set would hide a
    // sound made twice.
    for (const sounds::GeneratedSound& sound : sounds::makeSounds())
        EXPECT_TRUE(made.insert(sound.fileName).second) << sound.fileName << " made twice";
    EXPECT_EQ(made, read);

    std::set<std::string> committed;
    // Takes in every entry directly in the folder, whatever its type, so even a stray text file
    // there fails the comparison.
    for (const auto& entry : std::filesystem::directory_iterator("assets/sounds"))
        committed.insert(entry.path().filename().string());
    EXPECT_EQ(committed, read);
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
        // A length mismatch ends the test before the loop can index past the shorter list.
        ASSERT_EQ(committed->samples.size(), sound.samples.size()) << sound.fileName;
        int differing = 0;
        for (std::size_t i = 0; i < sound.samples.size(); ++i)
            differing += std::abs(committed->samples[i] - sound.samples[i]) > 1 ? 1 : 0;
        EXPECT_EQ(differing, 0) << sound.fileName << ": run the sounds target";
    }
}
