/*
 * Checks how a sound seed is read from text and from the environment. A table drives the parser
 * over the limits of 32 bits and malformed text, then the session's seed is taken with the
 * variable set, set wrongly and unset.
 */
#include "sound/SoundSeed.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SoundSeed, ReadsWholeNumbersThatFitAndNothingElse)
{
    const struct
    {
        const char* text;
        bool read;
        std::uint32_t seed;
    } table[] = {
        {"0", true, 0},           {"42", true, 42},          {"4294967295", true, 4294967295u},
        {"4294967296", false, 0}, {"99999999999", false, 0}, {"", false, 0},
        {"-1", false, 0},         {"+1", false, 0},          {"12a", false, 0},
        {" 1", false, 0},         {"1.5", false, 0}};
    for (const auto& row : table)
    {
        // No row expects 123, so a parse that reports success without writing the seed fails
        // below.
        std::uint32_t seed = 123;
        EXPECT_EQ(parseSoundSeed(row.text, seed), row.read) << '"' << row.text << '"';
        if (row.read)
        {
            EXPECT_EQ(seed, row.seed) << row.text;
        }
    }
}

TEST(SoundSeed, TheEnvironmentFixesTheSessionsSeedAndAWrongOneIsNamed)
{
    std::uint32_t seed = 0;
    std::string error;
    // The last argument overwrites a value the test run may have inherited.
    setenv(kSoundSeedVariable, "1234", 1);
    EXPECT_TRUE(sessionSoundSeed(seed, error));
    EXPECT_EQ(seed, 1234u);

    setenv(kSoundSeedVariable, "soon", 1);
    EXPECT_FALSE(sessionSoundSeed(seed, error));
    EXPECT_NE(error.find(kSoundSeedVariable), std::string::npos) << error;
    // The message has to stay on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    // Without it, every session draws its own.
    unsetenv(kSoundSeedVariable);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    EXPECT_TRUE(sessionSoundSeed(first, error));
    EXPECT_TRUE(sessionSoundSeed(second, error));
    EXPECT_NE(first, second);
}
