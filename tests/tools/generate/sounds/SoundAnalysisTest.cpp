/*
 * Checks the sound measurements against signals whose right answers can be worked out by hand. The
 * helpers build sines, decaying sines and seeded noise, measureSound turns them into figures, and
 * the tests compare those with closed formulas. The last test checks the A-weighting curve by
 * itself, at single frequencies.
 */
#include "generate/sounds/SoundAnalysis.hpp"

#include "generate/sounds/Random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr unsigned int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

/// A sine of `hz` at `amplitude`, dying away with the time constant `decay` (0: steady).
std::vector<double> tone(double hz, double amplitude, double seconds, double decay = 0.0)
{
    // The cast drops any fraction of a sample; 0.5 s gives 22050.
    std::vector<double> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = decay > 0.0 ? std::exp(-t / decay) : 1.0;
        samples[i] = amplitude * envelope * std::sin(2.0 * kPi * hz * t);
    }
    return samples;
}

std::vector<double> whiteNoise(double amplitude, double seconds)
{
    // The fixed seed repeats the same noise on each run, so the tolerances below cannot fail by
    // chance.
    sounds::Random random(7);
    std::vector<double> samples(static_cast<std::size_t>(seconds * kRate));
    for (double& sample : samples)
        sample = amplitude * random.signedUnit();
    return samples;
}
} // namespace

TEST(SoundAnalysis, ASteadyToneIsOnePartialAtItsFrequencyWithItsPeakAndRms)
{
    const sounds::SoundMeasures tone1k = sounds::measureSound(tone(1000.0, 0.5, 0.2), kRate);
    EXPECT_NEAR(tone1k.seconds, 0.2, 1e-3);
    EXPECT_NEAR(tone1k.peakDb, 20.0 * std::log10(0.5), 0.05);
    // A sine's RMS is its peak divided by the square root of 2: a peak of 0.5 is about -6.02 dB,
    // its RMS about -9.03 dB.
    EXPECT_NEAR(tone1k.rmsDb, 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.05);
    EXPECT_NEAR(tone1k.partialHz, 1000.0, 6.0);
    EXPECT_GT(tone1k.partialShare, 0.95);
    EXPECT_NEAR(tone1k.centroidHz, 1000.0, 30.0);
    EXPECT_LT(tone1k.lowShare, 0.01);
    // At 1 kHz the A curve is flat, and a sound of 0.2 s counts twice over 100 ms.
    EXPECT_NEAR(tone1k.aWeightedDb, tone1k.rmsDb + 10.0 * std::log10(2.0), 0.1);
    EXPECT_NEAR(tone1k.aWeightedSmallSpeakerDb, tone1k.aWeightedDb, 0.1);

    const sounds::SoundMeasures bass = sounds::measureSound(tone(100.0, 0.5, 0.2), kRate);
    EXPECT_GT(bass.lowShare, 0.99);
    // Both tones share amplitude and length, so only the A curve's -19.1 dB at 100 Hz separates
    // them.
    EXPECT_NEAR(bass.aWeightedDb, tone1k.aWeightedDb - 19.1, 0.3);
    // What is left above 300 Hz is the spread of the tone's abrupt start and end.
    EXPECT_LT(bass.aWeightedSmallSpeakerDb, bass.aWeightedDb - 20.0);
}

TEST(SoundAnalysis, NoiseHasNoPartialAndItsCentreMidBand)
{
    const sounds::SoundMeasures noise = sounds::measureSound(whiteNoise(0.5, 0.2), kRate);
    EXPECT_LT(noise.partialShare, 0.01);
    // White noise spreads its power evenly from 0 to 22050 Hz, which puts the centre at 11025 Hz
    // and about 0.9 % of the power below 200 Hz.
    EXPECT_NEAR(noise.centroidHz, kRate / 4.0, 500.0);
    EXPECT_NEAR(noise.lowShare, 200.0 / (kRate / 2.0), 0.005);
}

TEST(SoundAnalysis, AnExponentialDecayFalls40DecibelsInItsTimeConstantTimesLn100)
{
    // 40 dB is a factor of 100 in amplitude, and exp(-t / decay) reaches 1/100 at t = decay * ln
    // 100: 0.008 s gives about 36.8 ms. The slowest decay needs about 138 ms, well inside the 0.5
    // s tone.
    for (double decay : {0.002, 0.008, 0.03})
    {
        const sounds::SoundMeasures measures =
            sounds::measureSound(tone(2000.0, 0.9, 0.5, decay), kRate);
        // Windows of 1 ms: the fall is found to within one of them.
        EXPECT_NEAR(measures.fallMs, 1000.0 * decay * std::log(100.0), 1.1) << decay;
    }
}

TEST(SoundAnalysis, TheACurveMatchesItsStandardValues)
{
    const struct
    {
        double hz;
        double db;
    } table[] = {{31.5, -39.4}, {100.0, -19.1}, {300.0, -7.0},
                 {1000.0, 0.0}, {4000.0, 1.0},  {10000.0, -2.5}};
    // The gain is an amplitude factor, hence 20 * log10: -19.1 dB is a gain of about 0.11.
    for (const auto& row : table)
        EXPECT_NEAR(20.0 * std::log10(sounds::aWeightingGain(row.hz)), row.db, 0.15) << row.hz;
}
