/*
 * Maps a kind, strength and take to a file number and that number to a file name. Strengths are
 * the outer step and takes the inner one, so `strength` must stay below kSoundStrengths and `take`
 * below soundTakes(kind) for numbers to be unique.
 */
#include "sound/SoundFiles.hpp"

namespace
{
const char* baseName(SoundKind kind)
{
    switch (kind)
    {
    case SoundKind::CueStrike:
        return "cue";
    case SoundKind::BallClick:
        return "ball";
    case SoundKind::Cushion:
        return "cushion";
    case SoundKind::BallDrop:
        return "pocket";
    case SoundKind::CubeKnock:
        return "cube";
    case SoundKind::CubeDrop:
        return "cube-pocket";
    case SoundKind::Mechanism:
        return "mechanism";
    }
    return "";
}
} // namespace

int soundTakes(SoundKind kind)
{
    // A drop's rattle is what changes most from one drop to the next, so it has more takes.
    return kind == SoundKind::BallDrop ? 3 : 2;
}

int soundFileCount(SoundKind kind)
{
    return kSoundStrengths * soundTakes(kind);
}

int soundFileIndex(SoundKind kind, int strength, int take)
{
    return strength * soundTakes(kind) + take;
}

std::string soundFileName(SoundKind kind, int index)
{
    const std::string base = baseName(kind);
    // BallDrop at strength 2, take 1 is index 2 * 3 + 1 = 7, hence "pocket-8.wav".
    return index == 0 ? base + ".wav" : base + "-" + std::to_string(index + 1) + ".wav";
}
