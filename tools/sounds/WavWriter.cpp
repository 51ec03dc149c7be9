/*
 * Builds a complete WAV image in memory, a 44-byte header and then the samples, and writes bytes
 * to disk as a separate step. The helpers append numbers low byte first, as RIFF requires,
 * whatever the machine's own byte order.
 */
#include "sounds/WavWriter.hpp"

#include <fstream>

namespace sounds
{
namespace
{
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

void putTag(std::vector<unsigned char>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}
} // namespace

std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& samples,
                                     unsigned int sampleRate)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataSize);
    putTag(bytes, "RIFF");
    // This size counts what follows it: the other 36 header bytes and the samples, so 100 samples
    // give 236.
    putU32(bytes, 36 + dataSize);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putU32(bytes, 16);
    putU16(bytes, 1); // PCM
    putU16(bytes, 1); // mono
    putU32(bytes, sampleRate);
    putU32(bytes, sampleRate * 2); // bytes per second
    putU16(bytes, 2);              // bytes per frame
    putU16(bytes, 16);             // bits per sample
    putTag(bytes, "data");
    putU32(bytes, dataSize);
    // The unsigned cast keeps the bit pattern: -2 becomes 0xfffe, stored as fe ff.
    for (std::int16_t sample : samples)
        putU16(bytes, static_cast<std::uint16_t>(sample));
    return bytes;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write do nothing and gives false here.
    return static_cast<bool>(file);
}
} // namespace sounds
