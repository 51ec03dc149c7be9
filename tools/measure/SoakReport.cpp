// Plays the game for a long time with seeded random controls and checks it after every update.
// Reports progress, every check that failed, how often the game put back a body that a step had
// carried past a wall's middle, where every ball, the cue ball and the cube were at the end of
// each game, the resident memory after the first minute of play and at the end, the peak, and a
// hash of the final state (equal hashes for equal seeds and update counts show that a run repeats
// exactly).
//
//     xvfb-run -a build/tools/velmora-soak [--seed N] [--updates N] [--progress N]
//                                          [--new-game-every N] [--stall-every N]
//
// With --new-game-every N a fresh game (full rack) replaces the old one every N updates, each
// played with a seed of its own that is printed, so that `--seed` with it alone repeats that game.
// With --stall-every N about one update in N is a stall of 0.1 to 5 s instead of 1/60 s.
// Run it from the repository root so that the assets load. Exits with 1 when a check failed.

#include "game/GameManager.hpp"
#include "support/QuietConsole.hpp"
#include "support/SoakDriver.hpp"

#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
/// One minute of play at 60 updates per second.
constexpr long kOneMinute = 3600;
/// Resident memory is sampled every ten seconds of play.
constexpr long kSampleInterval = 600;

struct Options
{
    std::uint64_t seed = 1;
    long updates = 1000000;
    long progressInterval = 60000;
    /// 0 plays one game for the whole run.
    long newGameEvery = 0;
    /// 0 never stalls; N stalls on average once every N updates.
    long stallEvery = 0;
};

/// A "VmRSS" or "VmHWM" line of /proc/self/status, in kB; -1 when it cannot be read.
long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        try
        {
            if (name == "--seed")
                options.seed = std::stoull(value);
            else if (name == "--updates")
                options.updates = std::stol(value);
            else if (name == "--progress")
                options.progressInterval = std::stol(value);
            else if (name == "--new-game-every")
                options.newGameEvery = std::stol(value);
            else if (name == "--stall-every")
                options.stallEvery = std::stol(value);
            else
                return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    return options.updates >= 0 && options.progressInterval > 0 && options.newGameEvery >= 0 &&
           options.stallEvery >= 0;
}

/// The seed of the run's game number `index`: the run's own seed for the first game, and for the
/// others a scrambled mix, so that no two games replay a shifted copy of each other's controls.
std::uint64_t gameSeed(std::uint64_t seed, long index)
{
    if (index == 0)
        return seed;
    std::uint64_t z = seed * 0x100000001b3ULL + static_cast<std::uint64_t>(index);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

/// Where every ball, the cue ball and the cube are when a game ends, summed over the games.
struct EndTally
{
    long pocketed = 0;
    long onTheTable = 0;
    long insideAWall = 0;
    long pastAWallsMiddle = 0;

    void add(const GameManager& game)
    {
        auto count = [this](const DynamicPolygon& object)
        {
            switch (placeOf(object.body->GetPosition()))
            {
            case Place::OnTheTable:
                ++onTheTable;
                break;
            case Place::InsideAWall:
                ++insideAWall;
                break;
            case Place::PastAWallsMiddle:
                ++pastAWallsMiddle;
                break;
            }
        };
        for (const DynamicPolygon& ball : game.balls())
        {
            if (ball.pocketed)
                ++pocketed;
            else
                count(ball);
        }
        count(game.whiteBall());
        count(game.cube());
    }
};

std::string hexadecimal(std::uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options))
    {
        std::cerr << "usage: velmora-soak [--seed N] [--updates N] [--progress N] "
                     "[--new-game-every N] [--stall-every N]\n";
        return 2;
    }

    // Keeps a GL context, and with it the X display connection, open for the whole run. Without
    // it SFML closes the display when a game's last texture goes and opens it again for the next
    // game; an X server resets when its last client leaves, and SFML aborts when it finds the
    // server in the middle of such a reset.
    const sf::Context context;

    // The report goes to the real standard output; the game's own lines (charging, pocketing),
    // which a long run prints by the hundred thousand, go nowhere.
    const QuietConsole quiet;
    std::ostream report(quiet.console());

    report << "seed " << options.seed << ", " << options.updates << " updates of 1/60 s";
    if (options.stallEvery > 0)
        report << ", a stall of 0.1 to 5 s about every " << options.stallEvery << " updates";
    if (options.newGameEvery > 0)
        report << ", a new game every " << options.newGameEvery << " updates";
    report << std::endl;

    long gameIndex = 0;
    std::uint64_t seed = gameSeed(options.seed, gameIndex);
    auto game = std::make_unique<GameManager>();
    auto driver = std::make_unique<SoakDriver>(*game, seed);
    auto lengths = std::make_unique<UpdateLengths>(seed, options.stallEvery);
    long earlierStalls = 0;
    long earlierShots = 0;
    long earlierFullPowerShots = 0;
    long earlierPocketed = 0;
    long long earlierStrayReturns = 0;
    EndTally endTally;

    const long rssAtStart = statusKilobytes("VmRSS");
    long rssAtOneMinute = -1;
    long lowestAfterOneMinute = -1;
    long highestAfterOneMinute = -1;
    long violations = 0;
    bool stopped = false;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto secondsSince = [](Clock::time_point from)
    { return std::chrono::duration<double>(Clock::now() - from).count(); };

    long update = 0;
    while (update < options.updates && !stopped)
    {
        if (options.newGameEvery > 0 && driver->updatesPlayed() == options.newGameEvery)
        {
            earlierShots += driver->shotsFired();
            earlierFullPowerShots += driver->fullPowerShots();
            earlierPocketed += game->pocketedCount();
            earlierStrayReturns += game->strayReturns();
            endTally.add(*game);
            // The old game goes first: only one world exists at a time, as in the game itself.
            driver.reset();
            game.reset();
            seed = gameSeed(options.seed, ++gameIndex);
            game = std::make_unique<GameManager>();
            driver = std::make_unique<SoakDriver>(*game, seed);
            earlierStalls += lengths->stallCount();
            lengths = std::make_unique<UpdateLengths>(seed, options.stallEvery);
        }

        ++update;
        const float dt = lengths->next();
        for (const SoakViolation& violation : driver->step(dt))
        {
            ++violations;
            report << "VIOLATION game " << gameIndex << " (--seed " << seed << "), "
                   << violation.describe() << ", update length " << dt << " s" << std::endl;
            stopped = stopped || violation.fatal;
        }

        if (update % kSampleInterval == 0)
        {
            const long rss = statusKilobytes("VmRSS");
            if (update == kOneMinute)
                rssAtOneMinute = rss;
            if (update >= kOneMinute)
            {
                lowestAfterOneMinute =
                    lowestAfterOneMinute < 0 ? rss : std::min(lowestAfterOneMinute, rss);
                highestAfterOneMinute = std::max(highestAfterOneMinute, rss);
            }
        }
        if (update % options.progressInterval == 0)
        {
            const double seconds = secondsSince(start);
            report << "update " << update << ": " << std::fixed << std::setprecision(1) << seconds
                   << " s, " << std::setprecision(0) << update / seconds << " updates/s"
                   << std::defaultfloat << ", VmRSS " << statusKilobytes("VmRSS") << " kB, game "
                   << gameIndex << ", pocketed " << game->pocketedCount() << ", shots "
                   << earlierShots + driver->shotsFired() << ", state "
                   << hexadecimal(stateHash(captureState(*game))) << std::endl;
        }
    }

    const double seconds = secondsSince(start);
    const long rssAtEnd = statusKilobytes("VmRSS");
    report << "played " << update << " updates in " << gameIndex + 1 << " game(s) in " << std::fixed
           << std::setprecision(1) << seconds << " s (" << std::setprecision(0)
           << (seconds > 0 ? update / seconds : 0) << " updates/s)" << std::defaultfloat
           << std::endl;
    report << "shots fired " << earlierShots + driver->shotsFired() << " ("
           << earlierFullPowerShots + driver->fullPowerShots()
           << " at full charge), balls pocketed " << earlierPocketed + game->pocketedCount()
           << ", in the last game " << game->pocketedCount() << "/" << game->balls().size()
           << std::endl;
    if (options.stallEvery > 0)
        report << "stalls " << earlierStalls + lengths->stallCount() << std::endl;
    report << "bodies put back after passing a wall's middle "
           << earlierStrayReturns + game->strayReturns() << std::endl;
    endTally.add(*game);
    report << "at the end of each game: " << endTally.pocketed << " balls pocketed; balls, cue "
           << "balls and cubes: " << endTally.onTheTable << " on the table, "
           << endTally.insideAWall << " inside a wall, " << endTally.pastAWallsMiddle
           << " past a wall's middle" << std::endl;
    report << "VmRSS after building the game " << rssAtStart << " kB" << std::endl;
    if (rssAtOneMinute >= 0)
    {
        report << "VmRSS after " << kOneMinute << " updates (1 min of play) " << rssAtOneMinute
               << " kB" << std::endl;
        report << "VmRSS sampled every " << kSampleInterval << " updates after that: lowest "
               << lowestAfterOneMinute << " kB, highest " << highestAfterOneMinute << " kB"
               << std::endl;
    }
    report << "VmRSS at the end " << rssAtEnd << " kB";
    if (rssAtOneMinute >= 0)
        report << " (" << std::showpos << rssAtEnd - rssAtOneMinute << std::noshowpos
               << " kB since 1 min)";
    report << std::endl;
    report << "VmHWM (peak) " << statusKilobytes("VmHWM") << " kB" << std::endl;
    report << "violations " << violations << (stopped ? " (stopped at a non-finite value)" : "")
           << std::endl;
    report << "state hash " << hexadecimal(stateHash(captureState(*game))) << std::endl;
    return violations == 0 ? 0 : 1;
}
