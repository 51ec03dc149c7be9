#pragma once

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench
{
/// Reports the game's and the floor's cost per update (or frame) in microseconds, each the median
/// of its samples, and their ratio as the median of the ratios of paired samples: each pair was
/// measured back to back, so a change in the load on the machine touches both alike.
inline void reportRatio(benchmark::State& state, const std::vector<double>& gameSeconds,
                        const std::vector<double>& floorSeconds, double updatesPerSample = 1.0)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < gameSeconds.size() && i < floorSeconds.size(); ++i)
        ratios.push_back(gameSeconds[i] / floorSeconds[i]);
    state.counters["game_us"] = 1e6 * median(gameSeconds) / updatesPerSample;
    state.counters["floor_us"] = 1e6 * median(floorSeconds) / updatesPerSample;
    state.counters["ratio"] = median(ratios);
}
} // namespace bench
