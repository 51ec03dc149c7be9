// Plays whole games with the table-clearing bot, one per seed, and sums them up:
//
//     xvfb-run -a build/tools/velmora-bot [--verbose] [--max-shots N] [seed ...]
//
// Run it from the repository root: the game reads assets/ from the working directory. Without
// seeds it plays seeds 1 to 10.

#include "bot/Bot.hpp"
#include "game/GameManager.hpp"
#include "support/QuietConsole.hpp"

#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace
{
const char* kindName(ShotPlan::Kind kind)
{
    switch (kind)
    {
    case ShotPlan::Kind::Pot:
        return "pot";
    case ShotPlan::Kind::Reposition:
        return "reposition";
    case ShotPlan::Kind::Scatter:
        return "scatter";
    case ShotPlan::Kind::Safety:
        return "safety";
    }
    return "?";
}

struct Options
{
    std::vector<std::uint32_t> seeds;
    int mostShots = 150;
    bool verbose = false;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--verbose") == 0)
            options.verbose = true;
        else if (std::strcmp(argv[i], "--max-shots") == 0 && i + 1 < argc)
            options.mostShots = std::atoi(argv[++i]);
        else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            options.seeds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
        else
            return false;
    }
    if (options.seeds.empty())
    {
        for (std::uint32_t seed = 1; seed <= 10; ++seed)
            options.seeds.push_back(seed);
    }
    return options.mostShots > 0;
}

/// The median and the largest of `values`; 0 for none.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double worst(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    return *std::max_element(values.begin(), values.end());
}

BotReport playOne(std::uint32_t seed, const Options& options)
{
    // The game reports every charge step and pocketing on standard output; keep it quiet.
    const QuietConsole quiet;
    std::streambuf* const console = quiet.console();
    BotReport report;
    {
        GameManager game;
        BotLimits limits;
        limits.mostShots = options.mostShots;
        Bot bot(seed, limits);
        if (options.verbose)
        {
            bot.onShot = [&game, console](const ShotPlan& plan)
            {
                std::ostream out(console);
                out << "  " << kindName(plan.kind) << (plan.bank ? " (bank)" : "") << " ball "
                    << plan.target << " pocket " << plan.pocket << " cut "
                    << plan.predicted.cutAngle << " margin " << plan.margin << " aim "
                    << plan.aimSteps << " wait " << plan.waitUpdates << " charge "
                    << plan.chargeUpdates << " -> pocketed " << game.pocketedCount() << std::endl;
            };
        }
        report = playWithBot(game, bot);
    }
    return report;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: velmora-bot [--verbose] [--max-shots N] [seed ...]\n");
        return 2;
    }
    // Holding a context keeps the display connection open between games, so the X server does
    // not reset between one game manager and the next.
    sf::Context context;

    const auto start = std::chrono::steady_clock::now();
    std::vector<double> shots;
    std::vector<double> minutes;
    std::vector<double> planning;
    int cleared = 0;
    std::printf("%6s %6s %8s %8s %8s %5s %5s %6s %8s %9s %9s\n", "seed", "shots", "updates",
                "minutes", "cleared", "pots", "made", "moves", "scatters", "plan ms", "worst ms");
    for (std::uint32_t seed : options.seeds)
    {
        const BotReport report = playOne(seed, options);
        std::printf("%6u %6d %8ld %8.2f %8s %5d %5d %6d %8d %9.1f %9.1f\n", seed, report.shots,
                    report.updates, report.simulatedMinutes(), report.cleared ? "yes" : "no",
                    report.potShots, report.potsMade, report.repositions, report.scatters,
                    1000.0 * median(report.planningSeconds),
                    1000.0 * worst(report.planningSeconds));
        std::fflush(stdout);
        // A game left uncleared counts as worse than any cleared one.
        shots.push_back(report.cleared ? report.shots : options.mostShots + 1);
        minutes.push_back(report.simulatedMinutes());
        cleared += report.cleared ? 1 : 0;
        planning.insert(planning.end(), report.planningSeconds.begin(),
                        report.planningSeconds.end());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const int games = static_cast<int>(options.seeds.size());
    std::printf("cleared %d of %d\n", cleared, games);
    std::printf("shots:   median %.1f, worst %.0f\n", median(shots), worst(shots));
    std::printf("minutes: median %.2f, worst %.2f\n", median(minutes), worst(minutes));
    std::printf("planning per shot (%zu shots): median %.1f ms, worst %.1f ms\n", planning.size(),
                1000.0 * median(planning), 1000.0 * worst(planning));
    std::printf("%.1f s of wall time\n", seconds);
    return cleared == games ? 0 : 1;
}
