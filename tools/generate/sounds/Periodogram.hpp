#pragma once

#include <cstddef>
#include <vector>

namespace sounds
{
/// How a signal's energy spreads over frequency, from 0 Hz up to half its sample rate, in evenly
/// spaced bins. The powers add up to the energy of the (windowed) signal: the sum of its squared
/// samples.
class Periodogram
{
public:
    /// The spectrum of `samples` taken `sampleRate` times a second, weighted by a Hann window over
    /// their whole length when `hann` is set, and zero-padded to the first power of two of at
    /// least `minimumPoints` points and at least the signal's length.
    Periodogram(const std::vector<double>& samples, unsigned int sampleRate, bool hann,
                std::size_t minimumPoints);

    std::size_t size() const { return powers.size(); }
    /// The centre of bin `bin`, Hz.
    double frequency(std::size_t bin) const { return static_cast<double>(bin) * binWidth; }
    /// The energy in bin `bin`.
    double power(std::size_t bin) const { return powers[bin]; }
    /// The energy of every bin together.
    double total() const;
    /// The bin of the most energy, leaving out the constant at 0 Hz.
    std::size_t strongestBin() const;

private:
    std::vector<double> powers;
    double binWidth = 0.0;
};
} // namespace sounds
