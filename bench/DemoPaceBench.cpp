// The demo's pace: main's loop with the bot at the keys, in a 1200 x 900 window, for a while of
// wall time. It reports how regularly frames and updates come while the bot works out a shot on
// its worker thread and while it does not, and how long the updates that hand a plan over and
// collect it take beside all the others.
//
// Usage (from the repository root, under a display): velmora_demo_bench [seconds]

#include "BenchSupport.hpp"
#include "app/DemoSource.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
using bench::Clock;

constexpr double kDefaultSeconds = 120.0;

/// Milliseconds of an interval or a call, gathered by kind.
struct Samples
{
    // Kept in the order they arrive, in milliseconds whatever unit the report uses.
    std::vector<double> values;

    void add(double milliseconds) { values.push_back(milliseconds); }

    // The value at rank `share` of the way through the sorted samples, with no interpolation: 0 is
    // the smallest, 1.0 the largest.
    double percentile(double share) const
    {
        // An empty set prints as zeros. It must be caught here, because `size() - 1` is unsigned
        // and would wrap round.
        if (values.empty())
            return 0.0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // The cast rounds down: with 10 samples the median has index 0.5 * 9 = 4.5, so 4, the
        // fifth smallest, and 99% has index 8, one short of the worst.
        const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
        return sorted[index];
    }

    // `scale` multiplies the stored milliseconds and `unit` is only the label, so the two must
    // agree: 1000.0 goes with "us".
    void print(const char* name, const char* unit, double scale = 1.0) const
    {
        std::printf("  %-44s %6zu  median %8.3f  99%% %8.3f  worst %8.3f %s\n", name, values.size(),
                    scale * percentile(0.5), scale * percentile(0.99), scale * percentile(1.0),
                    unit);
    }
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

int main(int argc, char** argv)
{
    // `atof` gives 0 for text that is no number, so such an argument ends in the usage message
    // below.
    const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
    if (seconds <= 0.0)
    {
        std::fprintf(stderr, "usage: velmora_demo_bench [seconds]\n");
        return 2;
    }
    const QuietConsole quiet;

    // Main's start-up and loop, with the demo as the source and timing around each part.
    sf::RenderWindow window(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                            sf::ContextSettings());
    auto game = std::make_unique<GameManager>();
    DemoSource demo;
    sf::Clock clock;

    Samples framesThinking;
    Samples framesOtherwise;
    Samples updateGapsThinking;
    Samples updateGapsOtherwise;
    Samples handOvers;
    Samples collections;
    Samples updatesThinking;
    Samples updatesOtherwise;
    Samples planning;
    const auto keepPlanningTimes = [&planning](const Bot& bot)
    {
        for (double seconds : bot.report().planningSeconds)
            planning.add(1000.0 * seconds);
    };
    // Counts hand-overs, so a plan still being worked out when the time is up is included.
    int plans = 0;
    int racks = 0;
    long pocketed = 0;

    const Clock::time_point start = Clock::now();
    Clock::time_point lastFrame = start;
    Clock::time_point lastUpdate = start;
    while (window.isOpen() && bench::secondsSince(start) < seconds)
    {
        sf::Event event;
        while (window.pollEvent(event))
        {
            if (event.type == sf::Event::Closed)
                window.close();
        }

        // Read before `nextUpdate`, which may start or end the planning; comparing it with the
        // state after the update tells which kind of update this was.
        const bool thinkingBefore = demo.bot().isThinking();
        const float elapsed = clock.getElapsedTime().asSeconds();
        const Clock::time_point callStart = Clock::now();
        // A frame without an update adds no cost and leaves `clock` running, so `elapsed` grows
        // until an update is made.
        if (const std::optional<UpdateInput> update = demo.nextUpdate(elapsed, *game))
        {
            game->play(*update);
            clock.restart();
            const Clock::time_point callEnd = Clock::now();
            const double cost = millisecondsBetween(callStart, callEnd);
            const bool thinkingAfter = demo.bot().isThinking();
            // Off to on is a hand-over, on to off a collection; an unchanged state sorts the call
            // by whether the worker was busy. The gap below counts as planning time if the bot was
            // thinking on either side of the call.
            if (!thinkingBefore && thinkingAfter)
            {
                handOvers.add(cost);
                ++plans;
            }
            else if (thinkingBefore && !thinkingAfter)
                collections.add(cost);
            else if (thinkingBefore)
                updatesThinking.add(cost);
            else
                updatesOtherwise.add(cost);
            (thinkingBefore || thinkingAfter ? updateGapsThinking : updateGapsOtherwise)
                .add(millisecondsBetween(lastUpdate, callEnd));
            lastUpdate = callEnd;
        }

        if (demo.wantsNewGame())
        {
            // The count goes with the old game, so it is added before the reset.
            pocketed += game->pocketedCount();
            keepPlanningTimes(demo.bot());
            // Destroys the old game first; assigning alone would build the new one while the old
            // still existed.
            game.reset();
            game = std::make_unique<GameManager>();
            demo.startNewGame(*game);
            clock.restart();
            ++racks;
            // Keeps the building of the new game out of the next update gap. `lastFrame` is not
            // moved, so this frame's interval does include it.
            lastUpdate = Clock::now();
        }

        window.clear(sf::Color(255, 255, 255, 255));
        window.draw(*game, sf::RenderStates::Default);
        window.display();
        const Clock::time_point frameEnd = Clock::now();
        (thinkingBefore || demo.bot().isThinking() ? framesThinking : framesOtherwise)
            .add(millisecondsBetween(lastFrame, frameEnd));
        lastFrame = frameEnd;
    }
    // The loop adds only the games it replaces; the last one is added here.
    pocketed += game->pocketedCount();
    keepPlanningTimes(demo.bot());

    std::printf("%.0f s of the demo: %d plans, %d new racks, %ld balls pocketed\n",
                bench::secondsSince(start), plans, racks, pocketed);
    planning.print("planning a shot on the worker (wall time)", "ms");
    std::printf("frames (time from one shown frame to the next):\n");
    framesThinking.print("while the bot plans", "ms");
    framesOtherwise.print("otherwise", "ms");
    std::printf("updates (time from the end of one to the end of the next):\n");
    updateGapsThinking.print("while the bot plans", "ms");
    updateGapsOtherwise.print("otherwise", "ms");
    std::printf("update calls (nextUpdate, play):\n");
    handOvers.print("handing the table to the worker", "us", 1000.0);
    updatesThinking.print("while the worker plans", "us", 1000.0);
    collections.print("collecting the plan", "us", 1000.0);
    updatesOtherwise.print("all the others", "us", 1000.0);
    return 0;
}
