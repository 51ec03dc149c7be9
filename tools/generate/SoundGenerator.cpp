// Synthesises the game's sounds and writes them as 16-bit mono WAV files. It needs no audio
// device: every sample is computed, and the same on every run.
//
// Usage: sound-generator [output folder]
// Default: assets/sounds, relative to the working directory.

#include "generate/sounds/Recipes.hpp"
#include "generate/sounds/Synthesis.hpp"
#include "generate/sounds/WavWriter.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "assets/sounds";
    for (const sounds::GeneratedSound& sound : sounds::makeSounds())
    {
        const std::string path = folder + "/" + sound.fileName;
        if (!sounds::writeWav(path, sound.samples, sounds::kSampleRate))
        {
            std::cerr << "Unable to write " << path << "\n";
            return 1;
        }
        std::cout << "Wrote " << path << " (" << sound.samples.size() << " samples)\n";
    }
    return 0;
}
