#include "generate/sounds/Periodogram.hpp"

#include <cmath>
#include <complex>

namespace sounds
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

/// An in-place radix-2 fast Fourier transform; `values` holds a power of two of points.
void transform(std::vector<std::complex<double>>& values)
{
    const std::size_t n = values.size();
    // Reorder by bit-reversed index, then combine ever longer halves.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * kPi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> twiddle(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}
} // namespace

Periodogram::Periodogram(const std::vector<double>& samples, unsigned int sampleRate, bool hann,
                         std::size_t minimumPoints)
{
    std::size_t points = 1;
    while (points < minimumPoints || points < samples.size())
        points <<= 1;
    std::vector<std::complex<double>> values(points);
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const double weight = hann && n > 1
                                  ? 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) /
                                                         static_cast<double>(n - 1))
                                  : 1.0;
        values[i] = samples[i] * weight;
    }
    transform(values);

    // One-sided: every bin but 0 Hz and the highest stands for its mirror image too, and the sum
    // over the whole transform is the signal's energy times the number of points.
    powers.resize(points / 2 + 1);
    for (std::size_t k = 0; k < powers.size(); ++k)
    {
        const double doubled = k == 0 || k == points / 2 ? 1.0 : 2.0;
        powers[k] = doubled * std::norm(values[k]) / static_cast<double>(points);
    }
    binWidth = static_cast<double>(sampleRate) / static_cast<double>(points);
}

double Periodogram::total() const
{
    double sum = 0.0;
    for (double p : powers)
        sum += p;
    return sum;
}

std::size_t Periodogram::strongestBin() const
{
    std::size_t strongest = powers.size() > 1 ? 1 : 0;
    for (std::size_t k = 1; k < powers.size(); ++k)
    {
        if (powers[k] > powers[strongest])
            strongest = k;
    }
    return strongest;
}
} // namespace sounds
