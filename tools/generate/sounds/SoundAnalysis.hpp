#pragma once

#include <cstdint>
#include <vector>

namespace sounds
{
/// What a sound file measures, by the definitions in assets/README.md. Levels are in dB of full
/// scale: a full-scale square wave has 0 dB of RMS.
struct SoundMeasures
{
    double seconds = 0.0;
    double peakDb = 0.0;
    double rmsDb = 0.0;
    /// The power-weighted mean frequency, Hz.
    double centroidHz = 0.0;
    /// The strongest peak of the windowed spectrum, Hz, and the share of the energy within 2 %
    /// of it.
    double partialHz = 0.0;
    double partialShare = 0.0;
    /// From the peak sample to the end of the last 1 ms window whose peak is within 40 dB of it.
    double fallMs = 0.0;
    /// The share of the energy below 200 Hz.
    double lowShare = 0.0;
    /// The whole A-weighted energy as a level over 100 ms, and the same with everything below
    /// 300 Hz taken out, as a small speaker would.
    double aWeightedDb = 0.0;
    double aWeightedSmallSpeakerDb = 0.0;
};

/// Measures a mono sound of 16-bit samples taken `sampleRate` times a second.
SoundMeasures measureSound(const std::vector<std::int16_t>& samples, unsigned int sampleRate);

/// Measures a mono sound of samples in -1 to 1.
SoundMeasures measureSound(const std::vector<double>& samples, unsigned int sampleRate);

/// The gain of the A-weighting curve at `hz` (1 at 1 kHz).
double aWeightingGain(double hz);
} // namespace sounds
