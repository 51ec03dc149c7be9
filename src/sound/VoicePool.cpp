#include "sound/VoicePool.hpp"

#include <algorithm>

VoicePool::VoicePool(std::size_t count) : voices(std::max<std::size_t>(count, 1)) {}

std::size_t VoicePool::take(double now, float volume, double duration)
{
    std::size_t chosen = 0;
    double quietest = 0.0;
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        const Voice& voice = voices[i];
        // The generated sounds die away, so what is left of one is about as loud as the share
        // of it still to play; a finished sound is silent.
        const double length = voice.end - voice.start;
        const double left = length > 0.0 ? std::max(0.0, (voice.end - now) / length) : 0.0;
        const double loudness = voice.volume * left;
        if (i == 0 || loudness < quietest ||
            (loudness == quietest && voice.start < voices[chosen].start))
        {
            chosen = i;
            quietest = loudness;
        }
    }
    voices[chosen] = Voice{now, now + duration, volume};
    return chosen;
}
