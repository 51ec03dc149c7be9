// Measures the bot's three levels against each other: seeded matches of bot against bot, played
// through the game manager at full speed with updates of exactly 1/60 s, the bots planning on
// the calling thread. Run it under a display, from the repository root:
//
//     xvfb-run -a build/tools/velmora-match-levels [first-seed last-seed]
//
// For each seed (1 to 20 unless given) it plays easy against hard, normal against hard and easy
// against normal; the weaker side breaks on odd seeds, the stronger on even ones. It prints a
// line per match, then for each level the balls its shots pocketed per visit, and for each
// pairing how often each side won.

#include "app/InputState.hpp"
#include "app/MatchSource.hpp"
#include "game/GameManager.hpp"
#include "support/QuietConsole.hpp"

#include <SFML/Window/Context.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
/// A match is cut off after this many updates (over four hours of play); none should get near.
constexpr long kMostUpdates = 1000000;


struct Pairing
{
    BotLevel weaker;
    BotLevel stronger;
};

struct LevelTotals
{
    long visits = 0;
    long potted = 0;
};

struct PairingTotals
{
    int weakerWins = 0;
    int strongerWins = 0;
    int draws = 0;
    int stalemates = 0;
};

struct MatchResult
{
    std::array<int, 2> scores{0, 0};
    std::array<int, 2> visits{0, 0};
    std::array<int, 2> potted{0, 0};
    bool over = false;
    bool stalemate = false;
    long updates = 0;
};

MatchResult playMatch(BotLevel first, BotLevel second, std::uint32_t seed)
{
    // The game's and the match's console lines stay out of the report.
    const QuietConsole quiet;
    MatchResult result;
    {
        GameManager game;
        const InputState noKeys;
        MatchBots bots;
        bots.levels = {first, second};
        bots.firstSeed = seed;
        bots.planning = Planning::Inline;
        MatchSource play(game, MatchMode::BotAgainstBot, noKeys, bots);
        while (!play.match().isOver() && result.updates < kMostUpdates)
        {
            const UpdateInput input = play.controls(kUpdateInterval, game);
            game.play(input);
            play.played(game, input.seconds);
            ++result.updates;
        }
        const Match& match = play.match();
        for (Side side : {Side::First, Side::Second})
        {
            const auto i = static_cast<std::size_t>(side);
            result.scores[i] = match.score(side);
            result.visits[i] = match.visitsOf(side);
            result.potted[i] = match.pottedBy(side);
        }
        result.over = match.isOver();
        result.stalemate = match.emptyVisits() >= Match::kMostEmptyVisits;
    }
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::uint32_t firstSeed = 1;
    std::uint32_t lastSeed = 20;
    if (argc == 3)
    {
        firstSeed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
        lastSeed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    }
    if ((argc != 1 && argc != 3) || firstSeed == 0 || lastSeed < firstSeed)
    {
        std::fprintf(stderr, "usage: velmora-match-levels [first-seed last-seed]\n");
        return 2;
    }
    // Holding a context keeps the display connection open between games.
    const sf::Context context;
    const auto start = std::chrono::steady_clock::now();

    const Pairing pairings[] = {{BotLevel::Easy, BotLevel::Hard},
                                {BotLevel::Normal, BotLevel::Hard},
                                {BotLevel::Easy, BotLevel::Normal}};
    std::array<LevelTotals, 3> levels{};
    std::array<PairingTotals, 3> outcomes{};
    std::printf("%5s %-15s %-7s %7s %7s %8s %s\n", "seed", "first-second", "score", "visits",
                "potted", "updates", "end");
    for (std::uint32_t seed = firstSeed; seed <= lastSeed; ++seed)
    {
        for (std::size_t p = 0; p < std::size(pairings); ++p)
        {
            const bool weakerBreaks = seed % 2 == 1;
            const BotLevel first = weakerBreaks ? pairings[p].weaker : pairings[p].stronger;
            const BotLevel second = weakerBreaks ? pairings[p].stronger : pairings[p].weaker;
            const MatchResult result = playMatch(first, second, seed);

            const std::array<BotLevel, 2> played = {first, second};
            for (std::size_t side = 0; side < 2; ++side)
            {
                LevelTotals& totals = levels[static_cast<std::size_t>(played[side])];
                totals.visits += result.visits[side];
                totals.potted += result.potted[side];
            }
            const std::size_t weaker = weakerBreaks ? 0 : 1;
            PairingTotals& outcome = outcomes[p];
            if (result.scores[0] == result.scores[1])
                ++outcome.draws;
            else if ((result.scores[weaker] > result.scores[1 - weaker]))
                ++outcome.weakerWins;
            else
                ++outcome.strongerWins;
            outcome.stalemates += result.stalemate ? 1 : 0;

            const std::string names = std::string(nameOf(first)) + "-" + nameOf(second);
            const std::string score =
                std::to_string(result.scores[0]) + "-" + std::to_string(result.scores[1]);
            const std::string visits =
                std::to_string(result.visits[0]) + "/" + std::to_string(result.visits[1]);
            const std::string potted =
                std::to_string(result.potted[0]) + "/" + std::to_string(result.potted[1]);
            std::printf("%5u %-15s %-7s %7s %7s %8ld %s\n", seed, names.c_str(), score.c_str(),
                        visits.c_str(), potted.c_str(), result.updates,
                        !result.over       ? "cut off"
                        : result.stalemate ? "stalemate"
                                           : "cleared");
            std::fflush(stdout);
        }
    }

    std::printf("\nballs potted per visit (balls / visits):\n");
    for (BotLevel level : kBotLevels)
    {
        const LevelTotals& totals = levels[static_cast<std::size_t>(level)];
        std::printf("  %-7s %.3f (%ld / %ld)\n", nameOf(level),
                    totals.visits > 0
                        ? static_cast<double>(totals.potted) / static_cast<double>(totals.visits)
                        : 0.0,
                    totals.potted, totals.visits);
    }
    std::printf("\nwins (weaker - stronger - draws; stalemates among them):\n");
    for (std::size_t p = 0; p < std::size(pairings); ++p)
    {
        const PairingTotals& outcome = outcomes[p];
        std::printf("  %-6s vs %-6s %d - %d - %d; %d\n", nameOf(pairings[p].weaker),
                    nameOf(pairings[p].stronger), outcome.weakerWins, outcome.strongerWins,
                    outcome.draws, outcome.stalemates);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s of wall time\n", seconds);
    return 0;
}
