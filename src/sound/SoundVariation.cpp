#include "sound/SoundVariation.hpp"

#include "sound/SoundFiles.hpp"

#include <algorithm>

SoundVariation::SoundVariation(std::uint32_t seed) : state(seed)
{
    lastTake.fill(-1);
}

float SoundVariation::uniform()
{
    // SplitMix64: small, fast, and every seed gives a good sequence.
    state += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

int SoundVariation::strengthOf(float volume)
{
    if (volume >= kHardVolume)
        return 2;
    return volume >= kMediumVolume ? 1 : 0;
}

SoundChoice SoundVariation::choose(SoundKind kind, float volume)
{
    const auto k = static_cast<std::size_t>(kind);

    // Any take but the last one of this kind.
    const int takes = soundTakes(kind);
    int take = 0;
    if (takes > 1)
    {
        const int others = lastTake[k] < 0 ? takes : takes - 1;
        take = std::min(others - 1, static_cast<int>(uniform() * static_cast<float>(others)));
        if (lastTake[k] >= 0 && take >= lastTake[k])
            ++take;
    }
    lastTake[k] = take;

    // A pitch drawn evenly over the spread with the gap around the last pitch cut out.
    const float lowest = 1.0f - kPitchSpread;
    const float highest = 1.0f + kPitchSpread;
    float gapStart = highest;
    float gapLength = 0.0f;
    if (lastPitch[k] > 0.0f)
    {
        gapStart = std::max(lowest, lastPitch[k] - kPitchGap);
        gapLength = std::min(highest, lastPitch[k] + kPitchGap) - gapStart;
    }
    float pitch = lowest + uniform() * (highest - lowest - gapLength);
    if (pitch >= gapStart)
        pitch += gapLength;
    lastPitch[k] = pitch;

    return SoundChoice{soundFileIndex(kind, strengthOf(volume), take), pitch};
}
