/*
 * Works out the five coefficients Biquad::run needs, each divided by a0 because run puts no factor
 * on the current output.
 */
#include "generate/sounds/Biquad.hpp"

#include <cmath>

namespace sounds
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kButterworthQ = 0.70710678118654752;
} // namespace

Biquad Biquad::lowPass(double cutoff, double sampleRate)
{
    // The cutoff must lie between 0 and half the sample rate, so that alpha stays positive.
    const double w = 2.0 * kPi * cutoff / sampleRate;
    const double alpha = std::sin(w) / (2.0 * kButterworthQ);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    return Biquad((1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0,
                  (1.0 - alpha) / a0);
}

Biquad Biquad::highPass(double cutoff, double sampleRate)
{
    const double w = 2.0 * kPi * cutoff / sampleRate;
    const double alpha = std::sin(w) / (2.0 * kButterworthQ);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    // The input coefficients sum to zero, so a constant input dies away.
    return Biquad((1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
                  (1.0 - alpha) / a0);
}
} // namespace sounds
