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

/// Settles `game` and its twin for `settlingUpdates` updates at rest, then times each of the
/// game's updates against the twin's bare step, back to back, and reports their paired ratio.
/// Both games are driven through the same calls, so their worlds must end bit-identical.
inline void reportUpdatesAtRest(benchmark::State& state, GameManager& game, GameManager& twin,
                                int settlingUpdates)
{
    const QuietConsole quiet;
    for (int i = 0; i < settlingUpdates; ++i)
    {
        tick(game, false);
        tickTimingStepOnly(twin, false);
    }

    std::vector<double> gameSeconds;
    std::vector<double> floorSeconds;
    gameSeconds.reserve(1 << 20);
    floorSeconds.reserve(1 << 20);
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        tick(game, false);
        const double seconds = secondsSince(start);
        gameSeconds.push_back(seconds);
        floorSeconds.push_back(tickTimingStepOnly(twin, false));
        state.SetIterationTime(seconds);
    }
    if (!sameWorldState(*game.world(), *twin.world()))
        state.SkipWithError("the twin's world went its own way");
    reportRatio(state, gameSeconds, floorSeconds);
}

/// The updates timed after the release of a full-power break.
constexpr std::size_t kUpdatesAfterBreak = 120;

/// The seconds the updates after one break took, in the game and in its twin's bare steps.
struct BreakTimes
{
    double game = 0.0;
    double floor = 0.0;
    /// Whether both worlds ended bit-identical, as they must.
    bool sameWorlds = true;
};

/// Plays a full-power break (charge 1, aim 0) in a fresh game heard by `sound` (null for none)
/// and in a fresh twin, then times the kUpdatesAfterBreak updates after the release: the game's
/// whole update against the twin's bare step, update by update in turn.
inline BreakTimes timeUpdatesAfterBreak(SoundSink* sound)
{
    auto game = quietGame();
    auto twin = quietGame();
    game->attachSound(sound);
    for (int i = 0; i < kFullChargeUpdates; ++i)
    {
        tick(*game, true);
        tickTimingStepOnly(*twin, true);
    }

    BreakTimes times;
    for (std::size_t i = 0; i < kUpdatesAfterBreak; ++i)
    {
        const Clock::time_point start = Clock::now();
        tick(*game, false);
        times.game += secondsSince(start);
        times.floor += tickTimingStepOnly(*twin, false);
    }
    times.sameWorlds = sameWorldState(*game->world(), *twin->world());
    return times;
}
} // namespace bench
