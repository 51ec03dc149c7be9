// The processor time of the demo when the main loop spins and when it waits for each update,
// measured in one run: main's session (the demo as its source, sound on, a 1200 x 900 window)
// plays in blocks that alternate between the two, so that both meet the same load from other
// jobs and the same stretches of the bot's play. For each way it reports the processor time of
// the whole process (every thread: the loop, OpenGL's rasteriser, the bot's worker, the sound),
// the frames and updates per second, and the update lengths.
//
// Usage (from the repository root, under a display): velmora_power_bench [seconds] [block]
// where seconds is the time in each way (60 by default) and block the length of one block (10).

#include "BenchSupport.hpp"
#include "app/CommandLine.hpp"
#include "app/PlayOptions.hpp"
#include "app/Session.hpp"
#include "game/GameManager.hpp"
#include "sound/SoundPlayer.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace
{
/// Seconds of processor time the process has used so far, user and system, every thread.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time)
    { return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// What one way of pacing added up to over its blocks.
struct Totals
{
    double wallSeconds = 0.0;
    double processorSeconds = 0.0;
    long frames = 0;
    std::vector<double> updateMilliseconds;

    double percentile(double share) const
    {
        if (updateMilliseconds.empty())
            return 0.0;
        std::vector<double> sorted = updateMilliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    }

    void print(const char* name) const
    {
        std::printf("  %-9s %9.2f %9.1f %9.1f %9.1f %9.3f %9.3f %9.3f\n", name, processorSeconds,
                    100.0 * processorSeconds / wallSeconds,
                    static_cast<double>(frames) / wallSeconds,
                    static_cast<double>(updateMilliseconds.size()) / wallSeconds, percentile(0.5),
                    percentile(0.99), percentile(1.0));
    }
};
} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const double block = argc > 2 ? std::atof(argv[2]) : 10.0;
    if (!(seconds > 0.0) || !(block > 0.0))
    {
        std::fprintf(stderr, "usage: velmora_power_bench [seconds] [block]\n");
        return 2;
    }
    const QuietConsole quiet;

    // Main's session for `velmora --demo`, sound on as there.
    const char* const arguments[] = {"velmora", "--demo"};
    const CommandLine commandLine = parseCommandLine(2, arguments);
    std::optional<PlayOptions> options = openPlayFiles(commandLine);
    SoundPlayer sound("assets/", false, 1);
    sf::RenderWindow window(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                            sf::ContextSettings());
    Session session(
        window,
        [&sound]()
        {
            auto made = std::make_unique<GameManager>();
            made->attachSound(sound.sink());
            return made;
        },
        [&options](const GameManager& game, const InputState& keys)
        { return makeControlSource(std::move(*options), game, keys); });

    Totals spinning;
    Totals waiting;
    bool wait = false;
    while (window.isOpen() && std::min(spinning.wallSeconds, waiting.wallSeconds) < seconds)
    {
        Totals& totals = wait ? waiting : spinning;
        session.setPacing(wait ? Pacing::WaitForUpdates : Pacing::Spin);
        const bench::Clock::time_point start = bench::Clock::now();
        const double processorAtStart = processorSeconds();
        while (window.isOpen() && bench::secondsSince(start) < block)
        {
            if (const std::optional<UpdateInput> update = session.runOnce())
                totals.updateMilliseconds.push_back(1000.0 * update->seconds);
            ++totals.frames;
        }
        totals.processorSeconds += processorSeconds() - processorAtStart;
        totals.wallSeconds += bench::secondsSince(start);
        wait = !wait;
    }

    std::printf("The demo, %.0f s spinning and %.0f s waiting, alternated in blocks of %.0f s\n",
                spinning.wallSeconds, waiting.wallSeconds, block);
    std::printf("  %-9s %9s %9s %9s %9s %29s\n", "", "processor", "% of a", "frames", "updates",
                "update length, ms");
    std::printf("  %-9s %9s %9s %9s %9s %9s %9s %9s\n", "", "seconds", "core", "a second",
                "a second", "median", "99 %", "longest");
    spinning.print("spinning");
    waiting.print("waiting");
    std::printf("processor time waiting against spinning: %.3f\n",
                (waiting.processorSeconds / waiting.wallSeconds) /
                    (spinning.processorSeconds / spinning.wallSeconds));
    return 0;
}
