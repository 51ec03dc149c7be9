#include "sounds/Synthesis.hpp"

#include <algorithm>
#include <cmath>

namespace sounds
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
/// Long enough to hide the cut at the end of a sound, short beside any of them.
constexpr double kFadeSeconds = 0.005;

/// The smoothing factor of a one-pole low-pass filter at `cutoff` Hz.
double onePole(double cutoff)
{
    return 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
}

/// Uniform noise in -1 to 1 from a xorshift generator: the same seed, the same sound.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 1u : seed) {}
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state;
};

std::size_t sampleAt(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}
} // namespace

Signal::Signal(double seconds) : values(sampleAt(seconds), 0.0) {}

void Signal::addMode(double frequency, double amplitude, double decay, double start)
{
    for (std::size_t i = sampleAt(start); i < values.size(); ++i)
    {
        const double t = static_cast<double>(i - sampleAt(start)) / kSampleRate;
        values[i] += amplitude * std::exp(-t / decay) * std::sin(2.0 * kPi * frequency * t);
    }
}

void Signal::addNoise(double amplitude, double decay, double highPass, double lowPass,
                      std::uint32_t seed, double start)
{
    Noise noise(seed);
    const double lowAlpha = lowPass > 0.0 ? onePole(lowPass) : 1.0;
    const double highAlpha = highPass > 0.0 ? onePole(highPass) : 0.0;
    double low = 0.0;
    double removed = 0.0;
    for (std::size_t i = sampleAt(start); i < values.size(); ++i)
    {
        const double t = static_cast<double>(i - sampleAt(start)) / kSampleRate;
        // The low-pass rolls the top off; subtracting a slower low-pass of what is left takes
        // the bottom away.
        low += lowAlpha * (noise.next() - low);
        removed += highAlpha * (low - removed);
        values[i] += amplitude * std::exp(-t / decay) * (low - removed);
    }
}

void Signal::finish(double peak)
{
    double largest = 0.0;
    for (double value : values)
        largest = std::max(largest, std::abs(value));
    const double scale = largest > 0.0 ? peak / largest : 0.0;
    const std::size_t fade = std::min(values.size(), sampleAt(kFadeSeconds));
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        values[i] *= scale;
        const std::size_t left = values.size() - i;
        if (left <= fade)
            values[i] *= static_cast<double>(left - 1) / static_cast<double>(fade);
    }
}

std::vector<std::int16_t> Signal::toPcm16() const
{
    std::vector<std::int16_t> pcm(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const double clamped = std::clamp(values[i], -1.0, 1.0);
        pcm[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
    }
    return pcm;
}
} // namespace sounds
