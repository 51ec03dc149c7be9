#pragma once

#include <cstdint>
#include <vector>

namespace sounds
{
/// Samples per second of every generated sound: the rate audio devices mix at, so that nothing
/// is resampled on the way and no mirror image of a high partial is left in the audible band.
constexpr unsigned int kSampleRate = 44100;

/// A resonance of a struck body: a partial that rises over `attack` seconds and dies away with
/// the time constant `decay`.
struct Mode
{
    double frequency = 1000.0;
    double amplitude = 1.0;
    double decay = 0.003;
    double start = 0.0;
    double attack = 0.0001;
};

/// A burst of noise, cut below `highPass` Hz and above `lowPass` Hz (12 dB an octave each, 0 for
/// no cut), that rises over `attack` seconds and dies away with the time constant `decay`: the
/// crack of contact, the scrape of a rattle.
struct NoiseBurst
{
    double amplitude = 1.0;
    double start = 0.0;
    double attack = 0.0001;
    double decay = 0.001;
    double highPass = 0.0;
    double lowPass = 0.0;
    std::uint32_t seed = 1;
};

/// A mono signal being built, samples in -1 to 1 once finished.
class Signal
{
public:
    /// A silent signal `seconds` long.
    explicit Signal(double seconds);

    void add(const Mode& mode);
    void add(const NoiseBurst& burst);
    /// Scales the signal so that it is as loud as every other generated sound (the mean of its
    /// A-weighted level with and without its bass, see SoundAnalysis.hpp, is `levelDb`), and fades
    /// out the last few milliseconds so that it ends on silence.
    void finish(double levelDb);

    /// 16-bit samples, rounded.
    std::vector<std::int16_t> toPcm16() const;

    const std::vector<double>& samples() const { return values; }

private:
    std::vector<double> values;
};
} // namespace sounds
