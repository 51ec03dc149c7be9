// The game's per-update cost against its floor, the bare world step of the same world in the
// same state, side by side in one run; the frame and asset benchmarks live beside this file and
// share its main. The update and frame benchmarks report the game's and the floor's medians and
// their ratio as counters; run with --benchmark_repetitions and read the medians, since other
// processes share the cores.

#include "BenchSupport.hpp"
#include "PairedRatio.hpp"

#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using bench::reportRatio;

/// Updates after the break shot that one iteration measures; the release update is the first.
/// Updates before the at-rest measurement, long enough for the rack to fall asleep.
constexpr int kSettlingUpdates = 300;

// Update at rest: the game's update as main plays it (GameManager::play) against the bare
// step of a twin game driven the same way. Most balls sleep, so the step is cheap and the
// game's fixed costs show most.
void BM_UpdateAtRest(benchmark::State& state)
{
    auto game = bench::quietGame();
    auto twin = bench::quietGame();
    bench::reportUpdatesAtRest(state, *game, *twin, kSettlingUpdates);
}
BENCHMARK(BM_UpdateAtRest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The 120 updates from the release of a full-power break shot (charge 1, aim 0: Space held for
// 101 updates, then released). Each iteration builds both games afresh; only the 120 updates
// are timed, the game's whole update against the twin's bare step, update by update in turn.
void BM_UpdateAfterBreak(benchmark::State& state)
{
    std::vector<double> gameSeconds;
    std::vector<double> floorSeconds;
    const QuietConsole quiet;
    for (auto _ : state)
    {
        const bench::BreakTimes times = bench::timeUpdatesAfterBreak(nullptr);
        gameSeconds.push_back(times.game);
        floorSeconds.push_back(times.floor);
        state.SetIterationTime(times.game);
        if (!times.sameWorlds)
        {
            state.SkipWithError("the twin's world went its own way");
            break;
        }
    }
    reportRatio(state, gameSeconds, floorSeconds, bench::kUpdatesAfterBreak);
}
BENCHMARK(BM_UpdateAfterBreak)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);
} // namespace

int main(int argc, char** argv)
{
    // SFML closes its X connection when its last OpenGL context goes and opens a new one for the
    // next. A bare Xvfb resets when its last client leaves, and a connection made during the
    // reset fails, which the benchmarks that build game managers afresh would soon run into.
    // One context held for the whole run keeps the server from resetting.
    const sf::Context keepDisplayOpen;
    benchmark::AddCustomContext("gl_renderer",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
