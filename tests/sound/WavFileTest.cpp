/*
 * Checks the WAV reader against files built in memory and against the shipped sounds. A layout
 * describes one file, and the builder turns it into bytes, so each damaged case differs from a
 * good file in a few fields. The damaged files form a table that a parameterised test runs
 * through, comparing the exact error text. The last tests read from disk by relative path, so they
 * need a working directory that contains the assets.
 */
#include "sound/WavFile.hpp"

#include "sound/SoundFiles.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// GCC 12 at -O3 (the Release build) follows the small vectors below through its inlining and
// warns, wrongly, that their first bytes overflow them, a false positive known of GCC 12.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif

namespace
{
// Includes both ends of the 16-bit range and negative values, so a wrong sign or byte order shows
// up. The table of bad files below is built from these samples during static initialisation, so
// they must stay defined above it.
const std::vector<std::int16_t> kSamples = {0, 1, -1, 32767, -32768, 1234, -4321};

// Writes the low byte first, as WAV requires: 0x1234 becomes 34 12.
void putU16(std::vector<unsigned char>& bytes, unsigned int value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xffu));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xffu));
}

void putU32(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    putU16(bytes, value & 0xffffu);
    putU16(bytes, value >> 16);
}

// Copies exactly four characters, without the terminating zero, so a tag must not be shorter.
void putTag(std::vector<unsigned char>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

/// What goes into a test file; the defaults make a good 16-bit mono file of kSamples.
struct Layout
{
    // 1 stands for PCM in the WAV format, 3 for floating-point samples.
    unsigned int format = 1;
    unsigned int channels = 1;
    unsigned int bits = 16;
    std::uint32_t rate = 22050;
    /// An extra chunk of this many bytes before the format, 0 for none.
    std::uint32_t extraChunk = 0;
    // Wins over withData: when set, the samples are written whatever that field says.
    bool dataFirst = false;
    bool withData = true;
    /// Added to the data chunk's stated size.
    std::uint32_t overstatedBy = 0;
};

// The chunks are built apart and then put in order, because the RIFF size is known only once the
// body is complete. It counts everything after itself: the default layout has a body of 4 + 24 +
// 22 = 50 bytes and a file of 58.
std::vector<unsigned char> makeWav(const Layout& layout)
{
    std::vector<unsigned char> format;
    putTag(format, "fmt ");
    putU32(format, 16);
    putU16(format, layout.format);
    putU16(format, layout.channels);
    putU32(format, layout.rate);
    putU32(format, layout.rate * layout.channels * layout.bits / 8);
    putU16(format, layout.channels * layout.bits / 8);
    putU16(format, layout.bits);

    std::vector<unsigned char> data;
    putTag(data, "data");
    // Seven samples take 14 bytes; overstated by 2, the chunk claims 16 while 14 follow.
    putU32(data, static_cast<std::uint32_t>(2 * kSamples.size()) + layout.overstatedBy);
    for (std::int16_t sample : kSamples)
        putU16(data, static_cast<std::uint16_t>(sample));

    std::vector<unsigned char> body;
    putTag(body, "WAVE");
    if (layout.extraChunk > 0)
    {
        putTag(body, "LIST");
        putU32(body, layout.extraChunk);
        // RIFF pads odd chunks to an even length without counting the pad: a size of 7 is followed
        // by 8 bytes. A reader that forgets this looks for the next chunk one byte early.
        body.insert(body.end(), layout.extraChunk + (layout.extraChunk & 1u), 'x');
    }
    if (layout.dataFirst)
        body.insert(body.end(), data.begin(), data.end());
    body.insert(body.end(), format.begin(), format.end());
    if (layout.withData && !layout.dataFirst)
        body.insert(body.end(), data.begin(), data.end());

    std::vector<unsigned char> bytes;
    putTag(bytes, "RIFF");
    putU32(bytes, static_cast<std::uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

struct BadWav
{
    const char* name;
    std::vector<unsigned char> bytes;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadWav.
// Failures then show the name instead of a dump of the bytes.
void PrintTo(const BadWav& bad, std::ostream* out)
{
    *out << bad.name;
}

std::vector<unsigned char> text(const std::string& words)
{
    return std::vector<unsigned char>(words.begin(), words.end());
}

std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The cut at 30 bytes keeps the 12-byte RIFF header, the 8-byte chunk header and 10 of the 16
// format bytes.
const BadWav kBadFiles[] = {
    {"Empty", {}, "is not a WAV file"},
    {"PlainText", text("Plain text where a sound should be, long enough for a header.\n"),
     "is not a WAV file"},
    {"Stereo", makeWav(Layout{1, 2}), "is not 16-bit mono PCM"},
    {"EightBit", makeWav(Layout{1, 1, 8}), "is not 16-bit mono PCM"},
    {"FloatSamples", makeWav(Layout{3, 1, 32}), "is not 16-bit mono PCM"},
    {"RateZero", makeWav(Layout{1, 1, 16, 0}), "has an unusable sample rate"},
    {"DataOverstated", makeWav(Layout{1, 1, 16, 22050, 0, false, true, 2}), "is cut short"},
    {"CutInTheFormat", cut(makeWav(Layout{}), 30), "is cut short"},
    {"SamplesBeforeFormat", makeWav(Layout{1, 1, 16, 22050, 0, true}),
     "has its samples before their format"},
    {"NoSamples", makeWav(Layout{1, 1, 16, 22050, 0, false, false}), "has no samples"},
};

class DamagedWav : public ::testing::TestWithParam<BadWav>
{
};
} // namespace

TEST(WavFile, DecodesEverySampleAndTheRateAlsoPastChunksItDoesNotKnow)
{
    // The odd size makes the decoder step over a pad byte as well.
    for (std::uint32_t extra : {0u, 7u})
    {
        std::string error;
        const std::optional<WavSound> sound =
            decodeWav(makeWav(Layout{1, 1, 16, 44100, extra}), error);
        ASSERT_TRUE(sound.has_value()) << error;
        EXPECT_EQ(sound->samples, kSamples);
        EXPECT_EQ(sound->sampleRate, 44100u);
    }
}

TEST_P(DamagedWav, IsRefusedWithWhatIsWrong)
{
    std::string error;
    EXPECT_FALSE(decodeWav(GetParam().bytes, error).has_value());
    EXPECT_EQ(error, GetParam().error);
}

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, DamagedWav, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadWav>& info)
                         { return std::string(info.param.name); });

TEST(WavFile, AMissingFileCannotBeRead)
{
    std::string error;
    EXPECT_FALSE(readWav("assets/sounds/no-such-sound.wav", error).has_value());
    EXPECT_EQ(error, "cannot be read");
}

TEST(WavFile, EveryShippedSoundIsAShortMonoSoundThePlayerCanLoad)
{
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        for (int i = 0; i < soundFileCount(kind); ++i)
        {
            const std::string path = "assets/sounds/" + soundFileName(kind, i);
            std::string error;
            const std::optional<WavSound> sound = readWav(path, error);
            // Stops the test at the first unreadable file, since the lines below dereference the
            // result.
            ASSERT_TRUE(sound.has_value()) << path << " " << error;
            EXPECT_EQ(sound->sampleRate, 44100u) << path;
            // With one channel, samples divided by rate give seconds: at 44100, the limits below
            // are 2205 and 44100 samples, both excluded.
            const double seconds = static_cast<double>(sound->samples.size()) / sound->sampleRate;
            EXPECT_GT(seconds, 0.05) << path;
            EXPECT_LT(seconds, 1.0) << path;
        }
    }
}
