/*
 * Builds a sound by summing decaying sines and filtered noise bursts into one buffer of doubles.
 * The buffer's length is fixed at construction, and whatever would ring past its end is cut off.
 * finish scales the whole mix to a level and fades its end, so it comes after the last add and
 * before toPcm16.
 */
#include "generate/sounds/Synthesis.hpp"

#include "generate/sounds/Biquad.hpp"
#include "generate/sounds/Random.hpp"
#include "generate/sounds/SoundAnalysis.hpp"

#include <algorithm>
#include <cmath>

namespace sounds
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
/// Long enough to hide the cut at the end of a sound, short beside any of them.
constexpr double kFadeSeconds = 0.005;

std::size_t sampleAt(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

/// The envelope of a struck body: a smooth rise over `attack`, then an exponential fall.
double envelope(double t, double attack, double decay)
{
    // Both times must be above zero: an attack of 0 would give 0/0 at t = 0.
    return (1.0 - std::exp(-t / attack)) * std::exp(-t / decay);
}
} // namespace

Signal::Signal(double seconds) : values(sampleAt(seconds), 0.0) {}

void Signal::add(const Mode& mode)
{
    const std::size_t first = sampleAt(mode.start);
    for (std::size_t i = first; i < values.size(); ++i)
    {
        const double t = static_cast<double>(i - first) / kSampleRate;
        values[i] += mode.amplitude * envelope(t, mode.attack, mode.decay) *
                     std::sin(2.0 * kPi * mode.frequency * t);
    }
}

void Signal::add(const NoiseBurst& burst)
{
    Random random(burst.seed);
    // Two sections each way: 24 dB an octave outside the band.
    Biquad low[2] = {Biquad::passAll(), Biquad::passAll()};
    Biquad high[2] = {Biquad::passAll(), Biquad::passAll()};
    for (int i = 0; i < 2; ++i)
    {
        if (burst.lowPass > 0.0)
            low[i] = Biquad::lowPass(burst.lowPass, kSampleRate);
        if (burst.highPass > 0.0)
            high[i] = Biquad::highPass(burst.highPass, kSampleRate);
    }
    const std::size_t first = sampleAt(burst.start);
    for (std::size_t i = first; i < values.size(); ++i)
    {
        const double t = static_cast<double>(i - first) / kSampleRate;
        double value = random.signedUnit() * envelope(t, burst.attack, burst.decay);
        // The filters keep their state from sample to sample, so they must run in order over the
        // whole burst.
        for (int k = 0; k < 2; ++k)
            value = high[k].run(low[k].run(value));
        values[i] += burst.amplitude * value;
    }
}

void Signal::finish(double levelDb)
{
    const SoundMeasures measures = measureSound(values, kSampleRate);
    const double current = 0.5 * (measures.aWeightedDb + measures.aWeightedSmallSpeakerDb);
    // 20 dB is a factor of ten in amplitude: from -18 dB to -30 dB the scale is 10^(-12/20), about
    // 0.25. Silence measures as a finite floor, so it stays zero.
    const double scale = std::pow(10.0, (levelDb - current) / 20.0);
    const std::size_t fade = std::min(values.size(), sampleAt(kFadeSeconds));
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        values[i] *= scale;
        const std::size_t left = values.size() - i;
        // The last sample becomes exactly 0: with a fade of 4 samples the factors are 3/4, 1/2,
        // 1/4 and 0.
        if (left <= fade)
            values[i] *= static_cast<double>(left - 1) / static_cast<double>(fade);
    }
}

std::vector<std::int16_t> Signal::toPcm16() const
{
    std::vector<std::int16_t> pcm(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Peaks beyond full scale are flattened here, as they would not fit in 16 bits.
        const double clamped = std::clamp(values[i], -1.0, 1.0);
        pcm[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
    }
    return pcm;
}
} // namespace sounds
