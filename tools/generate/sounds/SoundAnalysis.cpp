#include "generate/sounds/SoundAnalysis.hpp"

#include "generate/sounds/Periodogram.hpp"

#include <algorithm>
#include <cmath>

namespace sounds
{
namespace
{
/// The windowed spectrum has at least this many points, so that its bins are a few hertz wide.
constexpr std::size_t kSpectrumPoints = 8192;
/// Energy within this share of the strongest peak's frequency, either way, belongs to it.
constexpr double kPartialWidth = 0.02;
constexpr double kFallDb = 40.0;
constexpr double kLowBandHz = 200.0;
/// A small speaker gives next to nothing below this.
constexpr double kSmallSpeakerHz = 300.0;
/// Levels are given as if the sound's energy were spread over this time.
constexpr double kLevelSeconds = 0.1;
/// The smallest level reported, so that silence does not give minus infinity.
constexpr double kFloorDb = -200.0;

double decibels(double energyRatio)
{
    return energyRatio > 0.0 ? std::max(kFloorDb, 10.0 * std::log10(energyRatio)) : kFloorDb;
}
} // namespace

double aWeightingGain(double hz)
{
    // IEC 61672-1's A curve, with its +2.00 dB that makes it 1 at 1 kHz.
    const double f2 = hz * hz;
    const double numerator = 12194.0 * 12194.0 * f2 * f2;
    const double denominator = (f2 + 20.6 * 20.6) *
                               std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                               (f2 + 12194.0 * 12194.0);
    return numerator / denominator * std::pow(10.0, 2.0 / 20.0);
}

SoundMeasures measureSound(const std::vector<std::int16_t>& samples, unsigned int sampleRate)
{
    std::vector<double> values(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        values[i] = samples[i] / 32768.0;
    return measureSound(values, sampleRate);
}

SoundMeasures measureSound(const std::vector<double>& samples, unsigned int sampleRate)
{
    SoundMeasures measures;
    if (samples.empty() || sampleRate == 0)
        return measures;
    const double rate = static_cast<double>(sampleRate);
    measures.seconds = static_cast<double>(samples.size()) / rate;

    std::size_t peakAt = 0;
    double energy = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        energy += samples[i] * samples[i];
        if (std::abs(samples[i]) > std::abs(samples[peakAt]))
            peakAt = i;
    }
    const double peak = std::abs(samples[peakAt]);
    measures.peakDb = decibels(peak * peak);
    measures.rmsDb = decibels(energy / static_cast<double>(samples.size()));

    // The fall: 1 ms windows counted from the first sample.
    const std::size_t window = std::max<std::size_t>(1, sampleRate / 1000);
    std::size_t lastLoud = peakAt;
    for (std::size_t start = 0; start < samples.size(); start += window)
    {
        const std::size_t end = std::min(samples.size(), start + window);
        double largest = 0.0;
        for (std::size_t i = start; i < end; ++i)
            largest = std::max(largest, std::abs(samples[i]));
        if (largest > 0.0 && decibels(largest * largest / (peak * peak)) >= -kFallDb)
            lastLoud = end;
    }
    measures.fallMs = 1000.0 * static_cast<double>(lastLoud - peakAt) / rate;

    // The strongest partial, from the windowed spectrum.
    const Periodogram windowed(samples, sampleRate, true, kSpectrumPoints);
    const std::size_t strongest = windowed.strongestBin();
    measures.partialHz = windowed.frequency(strongest);
    double near = 0.0;
    for (std::size_t k = 0; k < windowed.size(); ++k)
    {
        if (std::abs(windowed.frequency(k) - measures.partialHz) <=
            kPartialWidth * measures.partialHz)
            near += windowed.power(k);
    }
    const double windowedTotal = windowed.total();
    measures.partialShare = windowedTotal > 0.0 ? near / windowedTotal : 0.0;

    // Energies and the spectrum's centre from the unwindowed spectrum, padded to twice the length
    // so that the weighting does not wrap the sound's end onto its start.
    const Periodogram plain(samples, sampleRate, false,
                            std::max(kSpectrumPoints, 2 * samples.size()));
    double low = 0.0;
    double weighted = 0.0;
    double aWeighted = 0.0;
    double aWeightedHigh = 0.0;
    for (std::size_t k = 0; k < plain.size(); ++k)
    {
        const double hz = plain.frequency(k);
        const double gain = aWeightingGain(hz);
        const double power = plain.power(k);
        if (hz < kLowBandHz)
            low += power;
        weighted += hz * power;
        aWeighted += gain * gain * power;
        if (hz >= kSmallSpeakerHz)
            aWeightedHigh += gain * gain * power;
    }
    const double plainTotal = plain.total();
    measures.lowShare = plainTotal > 0.0 ? low / plainTotal : 0.0;
    measures.centroidHz = plainTotal > 0.0 ? weighted / plainTotal : 0.0;
    measures.aWeightedDb = decibels(aWeighted / (kLevelSeconds * rate));
    measures.aWeightedSmallSpeakerDb = decibels(aWeightedHigh / (kLevelSeconds * rate));
    return measures;
}
} // namespace sounds
