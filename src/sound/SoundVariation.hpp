#pragma once

#include "objects/SoundSink.hpp"

#include <array>
#include <cstdint>

/// How one sound is played: which of its kind's files (see SoundFiles.hpp), at what pitch.
struct SoundChoice
{
    int file = 0;
    /// 1 plays the file as it is; 1.02 two percent higher and shorter.
    float pitch = 1.0f;
};

/// Chooses how each sound is played, so that a run of hits of one kind never sounds like one
/// sample repeated: the file of the hit's strength (a harder hit is brighter as well as louder),
/// a take other than the last one of its kind, and a pitch drawn at random but never close to
/// the last one of its kind. The same seed gives the same choices for the same requests.
class SoundVariation
{
public:
    explicit SoundVariation(std::uint32_t seed);

    /// The choice for a sound of `kind` at `volume` (0 to 1).
    SoundChoice choose(SoundKind kind, float volume);

    /// The strength of file a sound at `volume` plays: 0 (soft) to kSoundStrengths - 1 (hard).
    static int strengthOf(float volume);

    /// Pitches lie within this share of 1, either way.
    static constexpr float kPitchSpread = 0.04f;
    /// A pitch is at least this share away from the last pitch of its kind.
    static constexpr float kPitchGap = 0.015f;
    /// Sounds at or above these volumes play the medium and the hard files.
    static constexpr float kMediumVolume = 0.45f;
    static constexpr float kHardVolume = 0.75f;

private:
    /// Uniform in [0, 1).
    float uniform();

    std::uint64_t state;
    /// The last pitch and take of each kind; a pitch of 0 before the first sound.
    std::array<float, kSoundKindCount> lastPitch{};
    std::array<int, kSoundKindCount> lastTake{};
};
