#pragma once

#include <cstdint>

namespace sounds
{
/// A small seeded generator (xorshift32): the same seed gives the same numbers on every run and
/// every machine, so the generated sounds never change unless their recipes do.
class Random
{
public:
    explicit Random(std::uint32_t seed) : state(seed == 0 ? 0x9e3779b9u : seed) {}

    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    /// Uniform in [0, 1).
    double unit() { return static_cast<double>(next()) / 4294967296.0; }
    /// Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }
    /// Uniform in [-1, 1).
    double signedUnit() { return 2.0 * unit() - 1.0; }

private:
    std::uint32_t state;
};
} // namespace sounds
