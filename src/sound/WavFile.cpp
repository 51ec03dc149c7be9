/*
 * Turns a WAV file into samples by reading it whole and walking its chunks in memory. Each failure
 * returns nothing and leaves a phrase in `error` for the caller to put after the file's name.
 * Unknown chunks are skipped, and the walk ends at the first "data" chunk.
 */
#include "sound/WavFile.hpp"

#include "sound/RiffBytes.hpp"

#include <fstream>
#include <iterator>

namespace
{
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormatSize = 16;
constexpr unsigned int kPcm = 1;
constexpr unsigned int kLowestRate = 8000;
constexpr unsigned int kHighestRate = 192000;
} // namespace

std::optional<WavSound> decodeWav(const std::vector<unsigned char>& bytes, std::string& error)
{
    if (bytes.size() < kRiffHeaderSize || !hasTag(bytes, 0, "RIFF") || !hasTag(bytes, 8, "WAVE"))
    {
        error = "is not a WAV file";
        return std::nullopt;
    }

    // Walk the chunks; the format must come before the samples.
    WavSound sound;
    bool formatSeen = false;
    std::size_t at = kRiffHeaderSize;
    while (at + kChunkHeaderSize <= bytes.size())
    {
        const std::uint32_t size = readU32(bytes, at + 4);
        const std::size_t body = at + kChunkHeaderSize;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap. With 50
        // bytes and `body` at 44, a size of 6 passes and 8 is cut short.
        if (size > bytes.size() - body)
        {
            error = "is cut short";
            return std::nullopt;
        }
        if (hasTag(bytes, at, "fmt "))
        {
            // The size is tested first so that the fields read below, up to offset 15, lie inside
            // the chunk.
            if (size < kFormatSize || readU16(bytes, body) != kPcm ||
                readU16(bytes, body + 2) != 1 || readU16(bytes, body + 14) != 16)
            {
                error = "is not 16-bit mono PCM";
                return std::nullopt;
            }
            sound.sampleRate = readU32(bytes, body + 4);
            if (sound.sampleRate < kLowestRate || sound.sampleRate > kHighestRate)
            {
                error = "has an unusable sample rate";
                return std::nullopt;
            }
            formatSeen = true;
        }
        else if (hasTag(bytes, at, "data"))
        {
            if (!formatSeen)
            {
                error = "has its samples before their format";
                return std::nullopt;
            }
            if (size < 2)
            {
                error = "has no samples";
                return std::nullopt;
            }
            // An odd last byte is dropped: a size of 7 gives 3 samples.
            sound.samples.resize(size / 2);
            for (std::size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = static_cast<std::int16_t>(readU16(bytes, body + 2 * i));
            return sound;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1u);
    }
    // Reached when no "data" chunk was found; fewer than 8 bytes left at the end are ignored.
    error = "has no samples";
    return std::nullopt;
}

std::optional<WavSound> readWav(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot be read";
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    return decodeWav(bytes, error);
}
