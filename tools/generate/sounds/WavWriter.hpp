#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sounds
{
/// Writes `samples` as a 16-bit mono PCM WAV file at `path`, through SFML's own WAV writer;
/// false when the file cannot be made or does not read back as exactly these samples.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples,
              unsigned int sampleRate);
} // namespace sounds
