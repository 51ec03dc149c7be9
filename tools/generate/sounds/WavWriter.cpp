#include "generate/sounds/WavWriter.hpp"

#include "sound/WavFile.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>

namespace sounds
{
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples,
              unsigned int sampleRate)
{
    {
        // The writer completes the header's sizes when it closes, as it goes out of scope.
        sf::OutputSoundFile file;
        if (!file.openFromFile(path, sampleRate, 1))
            return false;
        file.write(samples.data(), samples.size());
    }
    // SFML reports no failure to write, so the file is read back: a full disk shows here.
    std::string error;
    const std::optional<WavSound> written = readWav(path, error);
    return written && written->sampleRate == sampleRate && written->samples == samples;
}
} // namespace sounds
