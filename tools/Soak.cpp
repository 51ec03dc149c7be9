// Plays the game for a long time with seeded random controls and checks it after every update.
// Reports progress, every check that failed, the resident memory after the first minute of play
// and at the end, the peak, and a hash of the final state (equal hashes for equal seeds and
// update counts show that a run repeats exactly).
//
//     xvfb-run -a build/tools/velmora-soak [--seed N] [--updates N] [--progress N]
//
// Run it from the repository root so that the assets load. Exits with 1 when a check failed.

#include "game/GameManager.hpp"
#include "support/SoakDriver.hpp"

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
};

/// Swallows the game's own console lines (charging, pocketing), which a long run prints by the
/// hundred thousand.
class DiscardingBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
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
            else
                return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    return options.updates >= 0 && options.progressInterval > 0;
}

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
        std::cerr << "usage: velmora-soak [--seed N] [--updates N] [--progress N]\n";
        return 2;
    }

    // The report goes to the real standard output; the game's own lines go nowhere.
    std::ostream report(std::cout.rdbuf());
    DiscardingBuffer discard;
    std::cout.rdbuf(&discard);

    report << "seed " << options.seed << ", " << options.updates << " updates of 1/60 s"
           << std::endl;
    auto game = std::make_unique<GameManager>();
    SoakDriver driver(*game, options.seed);

    const long rssAtStart = statusKilobytes("VmRSS");
    long rssAtOneMinute = -1;
    long lowestAfterOneMinute = -1;
    long highestAfterOneMinute = -1;
    long violations = 0;
    bool stopped = false;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto secondsSince = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };

    for (long update = 1; update <= options.updates && !stopped; ++update)
    {
        for (const SoakViolation& violation : driver.step())
        {
            ++violations;
            report << "VIOLATION " << violation.describe() << std::endl;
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
            report << "update " << update << ": " << std::fixed << std::setprecision(1)
                   << seconds << " s, " << std::setprecision(0) << update / seconds
                   << " updates/s" << std::defaultfloat << ", VmRSS "
                   << statusKilobytes("VmRSS") << " kB, pocketed " << game->pocketedCount
                   << ", shots " << driver.shotsFired() << ", state "
                   << hexadecimal(stateHash(captureState(*game))) << std::endl;
        }
    }

    const double seconds = secondsSince(start);
    const long played = driver.updatesPlayed();
    const long rssAtEnd = statusKilobytes("VmRSS");
    report << "played " << played << " updates in " << std::fixed << std::setprecision(1)
           << seconds << " s (" << std::setprecision(0) << (seconds > 0 ? played / seconds : 0)
           << " updates/s)" << std::defaultfloat << std::endl;
    report << "shots fired " << driver.shotsFired() << " (" << driver.fullPowerShots()
           << " at full charge), balls pocketed " << game->pocketedCount << "/"
           << game->balls.size() << std::endl;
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

    game.reset();
    std::cout.rdbuf(report.rdbuf());
    return violations == 0 ? 0 : 1;
}
