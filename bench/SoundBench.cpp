// The update with sound against the bare world step, as GameBench.cpp measures the update
// without it: the game here has the real sound player attached, with an open audio device, so
// every impact goes through the chained listener and into the player's queue. The player's own
// thread plays them meanwhile, sharing the cores as it does in the game.
//
// Without ALSOFT_CONF in the environment the program points OpenAL at its null device, which
// mixes in real time like a sound card but needs none.

#include "BenchSupport.hpp"
#include "PairedRatio.hpp"
#include "sound/SoundPlayer.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
using bench::reportRatio;

constexpr int kSettlingUpdates = 300;

/// Passes sounds on to the player, counting them.
class CountingSink : public SoundSink
{
public:
    explicit CountingSink(SoundSink* next) : next(next) {}
    void play(SoundKind kind, float volume, float x) override
    {
        ++count;
        next->play(kind, volume, x);
    }

    SoundSink* next;
    long count = 0;
};

/// The one player of the run, its device open; null when no device could be opened.
SoundPlayer* openPlayer()
{
    static SoundPlayer* player = []() -> SoundPlayer*
    {
        if (std::getenv("ALSOFT_CONF") == nullptr)
        {
            const auto conf = std::filesystem::temp_directory_path() / "velmora-bench-alsoft.conf";
            std::ofstream(conf) << "drivers = null\n";
            setenv("ALSOFT_CONF", conf.c_str(), 1);
        }
        static SoundPlayer opened("assets/", false, 1);
        for (int i = 0; i < 500 && !opened.isReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return opened.isReady() ? &opened : nullptr;
    }();
    return player;
}

// At rest: the listener sees only resting contacts and the turning mechanisms, and plays nothing.
void BM_UpdateWithSoundAtRest(benchmark::State& state)
{
    SoundPlayer* player = openPlayer();
    if (player == nullptr)
    {
        state.SkipWithError("no audio device");
        return;
    }
    auto game = bench::quietGame();
    auto twin = bench::quietGame();
    game->attachSound(player);
    bench::reportUpdatesAtRest(state, *game, *twin, kSettlingUpdates);
}
BENCHMARK(BM_UpdateWithSoundAtRest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The 120 updates from the release of a full-power break, the game heard: the cue strike and
// the break's dozens of impacts are reported and played.
void BM_UpdateWithSoundAfterBreak(benchmark::State& state)
{
    SoundPlayer* player = openPlayer();
    if (player == nullptr)
    {
        state.SkipWithError("no audio device");
        return;
    }
    std::vector<double> gameSeconds;
    std::vector<double> floorSeconds;
    CountingSink counter(player);
    const QuietConsole quiet;
    for (auto _ : state)
    {
        const bench::BreakTimes times = bench::timeUpdatesAfterBreak(&counter);
        gameSeconds.push_back(times.game);
        floorSeconds.push_back(times.floor);
        state.SetIterationTime(times.game);
        if (!times.sameWorlds)
        {
            state.SkipWithError("the twin's world went its own way");
            break;
        }
        // Let the break's sounds finish before the next iteration's break.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    reportRatio(state, gameSeconds, floorSeconds, bench::kUpdatesAfterBreak);
    state.counters["sounds"] =
        static_cast<double>(counter.count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateWithSoundAfterBreak)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);
} // namespace
