#pragma once

namespace sounds
{
/// A second-order filter section (the audio cookbook's low- and high-pass, Butterworth Q), run
/// sample by sample.
class Biquad
{
public:
    /// Lets through what lies below `cutoff` Hz, 12 dB an octave.
    static Biquad lowPass(double cutoff, double sampleRate);
    /// Lets through what lies above `cutoff` Hz, 12 dB an octave.
    static Biquad highPass(double cutoff, double sampleRate);
    /// Lets everything through unchanged.
    static Biquad passAll() { return Biquad(1.0, 0.0, 0.0, 0.0, 0.0); }

    double run(double input)
    {
        const double output = b0 * input + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        return output;
    }

private:
    Biquad(double b0, double b1, double b2, double a1, double a2)
        : b0(b0), b1(b1), b2(b2), a1(a1), a2(a2)
    {
    }

    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};
} // namespace sounds
