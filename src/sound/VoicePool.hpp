#pragma once

#include <cstddef>
#include <vector>

/// Chooses which of a fixed number of voices plays the next sound. A free voice is taken first;
/// when all are busy, the one that sounds quietest now (its volume times the share of its sound
/// still to come) is taken, and the oldest of equally quiet ones.
class VoicePool
{
public:
    /// `count` voices, all free; at least one.
    explicit VoicePool(std::size_t count);

    /// Takes a voice for a sound of `volume` and `duration` seconds that starts at `now` seconds
    /// (any clock that never goes back) and returns its index.
    std::size_t take(double now, float volume, double duration);

    /// The sound on voice `index` is now played at `volume`.
    void raise(std::size_t index, float volume) { voices[index].volume = volume; }

    std::size_t size() const { return voices.size(); }

private:
    struct Voice
    {
        double start = 0.0;
        double end = 0.0;
        float volume = 0.0f;
    };

    std::vector<Voice> voices;
};
