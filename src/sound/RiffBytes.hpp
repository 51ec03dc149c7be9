#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reading the bytes of a RIFF file such as a WAV file: little-endian numbers and four-character
// chunk tags. The caller checks that the bytes read are there.

/// The 16-bit little-endian number at `at`.
inline unsigned int readU16(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return static_cast<unsigned int>(bytes[at]) | static_cast<unsigned int>(bytes[at + 1]) << 8;
}

/// The 32-bit little-endian number at `at`.
inline std::uint32_t readU32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

/// Whether the four bytes at `at` spell `tag` ("RIFF", "fmt ", "data").
inline bool hasTag(const std::vector<unsigned char>& bytes, std::size_t at, const char* tag)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (bytes[at + i] != static_cast<unsigned char>(tag[i]))
            return false;
    }
    return true;
}
