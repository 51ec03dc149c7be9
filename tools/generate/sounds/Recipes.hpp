#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sounds
{
/// One of the game's sounds, ready to be written.
struct GeneratedSound
{
    /// The file name under assets/sounds/.
    std::string fileName;
    /// Mono samples at kSampleRate.
    std::vector<std::int16_t> samples;
};

/// Synthesises every file of every sound of the game (see sound/SoundFiles.hpp); the same on
/// every run.
std::vector<GeneratedSound> makeSounds();
} // namespace sounds
