#pragma once

#include <cstdint>
#include <vector>

namespace sounds
{
/// Samples per second of every generated sound: plenty for impacts, and small files.
constexpr unsigned int kSampleRate = 22050;

/// A mono signal being built, samples in -1 to 1 once normalised.
class Signal
{
public:
    /// A silent signal `seconds` long.
    explicit Signal(double seconds);

    /// Adds a resonance of `frequency` Hz starting at `start` seconds with `amplitude`, dying
    /// away with the time constant `decay` seconds: the ring of a struck body.
    void addMode(double frequency, double amplitude, double decay, double start = 0.0);
    /// Adds a burst of noise starting at `start` seconds, dying away with the time constant
    /// `decay`, with its spectrum cut below `highPass` Hz and above `lowPass` Hz (0 for no
    /// cut): the scrape and crack at the instant of contact.
    void addNoise(double amplitude, double decay, double highPass, double lowPass,
                  std::uint32_t seed, double start = 0.0);
    /// Scales the signal so that its largest sample is `peak`, and fades out the last few
    /// milliseconds so that the sound ends on silence.
    void finish(double peak);

    /// 16-bit samples, rounded.
    std::vector<std::int16_t> toPcm16() const;

    const std::vector<double>& samples() const { return values; }

private:
    std::vector<double> values;
};
} // namespace sounds
