#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sounds
{
/// The bytes of a 16-bit mono PCM WAV file holding `samples` at `sampleRate` per second.
std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& samples,
                                     unsigned int sampleRate);

/// Writes `bytes` to `path`; false when the file cannot be written.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
} // namespace sounds
