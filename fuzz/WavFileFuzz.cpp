/*
 * Drives `decodeWav` twice: first on the raw input, then, if that was accepted, on a minimal file
 * that `plainFile` builds from the decoded sound. Comparing the two results shows whether the
 * decoder kept the sound intact, however oddly the first file was laid out.
 */
#include "FuzzCheck.hpp"
#include "sound/WavFile.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Any bytes as a sound file: one that is accepted decodes to samples that a plain file of the
// same sound decodes to again; one that is refused gets one of the reader's reasons.

namespace
{
constexpr unsigned int kLowestRate = 8000;
constexpr unsigned int kHighestRate = 192000;

// Compared as whole strings with the decoder's error, so a reason added or reworded there has to
// be changed here too.
const char* const kReasons[] = {
    "is not a WAV file",
    "is cut short",
    "is not 16-bit mono PCM",
    "has an unusable sample rate",
    "has its samples before their format",
    "has no samples",
};

void put(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    // Lowest byte first, as WAV stores its numbers: 36 in four bytes becomes 36, 0, 0, 0.
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putTag(std::vector<unsigned char>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

/// The plainest 16-bit mono PCM file of `sound`.
std::vector<unsigned char> plainFile(const WavSound& sound)
{
    const auto dataSize = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::vector<unsigned char> bytes;
    putTag(bytes, "RIFF");
    // The RIFF size counts what follows it: 4 for WAVE, 8 + 16 for the format chunk and 8 for the
    // data chunk's header make 36, then the samples.
    put(bytes, 36 + dataSize, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, 1, 2);
    put(bytes, sound.sampleRate, 4);
    put(bytes, sound.sampleRate * 2, 4);
    put(bytes, 2, 2);
    put(bytes, 16, 2);
    putTag(bytes, "data");
    put(bytes, dataSize, 4);
    for (const std::int16_t sample : sound.samples)
        put(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    const std::optional<WavSound> sound = decodeWav(bytes, error);

    if (!sound)
    {
        bool known = false;
        for (const char* reason : kReasons)
            known = known || error == reason;
        require(known, "a refused file gets one of the reader's reasons");
        return 0;
    }
    require(sound->sampleRate >= kLowestRate && sound->sampleRate <= kHighestRate,
            "the sample rate is one a sound can play at");
    require(!sound->samples.empty(), "an accepted sound has samples");
    // Two bytes a sample, so a chunk size that claims more than the input holds cannot yield
    // invented samples.
    require(sound->samples.size() * 2 <= size, "every sample came from the file");

    std::string again;
    const std::optional<WavSound> plain = decodeWav(plainFile(*sound), again);
    require(plain.has_value(), "the plain file of a sound decodes");
    require(plain->sampleRate == sound->sampleRate && plain->samples == sound->samples,
            "the plain file of a sound decodes to the same sound");
    return 0;
}
