// Measures the bot's three levels against each other: seeded matches of bot against bot, played
// through the game manager at full speed with updates of exactly 1/60 s, the bots planning on
// the calling thread. Run it under a display, from the repository root:
//
//     xvfb-run -a build/tools/velmora-match-levels [--rules RULES] [first-seed last-seed]
//
// For each seed (1 to 20 unless given) it plays easy against hard, normal against hard and easy
// against normal, under the rules named (the race unless told); the weaker side breaks on odd
// seeds, the stronger on even ones. It prints a line per match, then for each level the balls
// its shots pocketed per visit, and for each pairing how often each side won. For eight-ball it
// also gives each level's fouls per match, and for each pairing how its matches ended and the
// game-minutes they took; a match whose black went down on the break goes on, on a fresh table,
// as the same match.

#include "bot/MatchPlayer.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "match/EightBallRules.hpp"
#include "support/QuietConsole.hpp"

#include <SFML/Window/Context.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

/// How an eight-ball match can end, in the order the report lists them.
const char* const kEndings[] = {EightBallRules::kBlackPotted, EightBallRules::kBlackEarly,
                                EightBallRules::kBlackWithFoul, EightBallRules::kBlackBeforeShot,
                                EightBallRules::kStalemate};
constexpr std::size_t kEndingCount = std::size(kEndings);

struct LevelTotals
{
    long visits = 0;
    long potted = 0;
    int matches = 0;
    long fouls = 0;
};

struct PairingTotals
{
    int weakerWins = 0;
    int strongerWins = 0;
    int draws = 0;
    int stalemates = 0;
    std::array<int, kEndingCount> endings{};
    int matches = 0;
    long updates = 0;
};

struct MatchResult
{
    std::array<int, 2> scores{0, 0};
    std::array<int, 2> visits{0, 0};
    std::array<int, 2> potted{0, 0};
    std::array<int, 2> fouls{0, 0};
    std::optional<Side> winner;
    bool over = false;
    bool stalemate = false;
    /// How an eight-ball match ended; empty for a race.
    std::string ending;
    /// Fresh tables racked after a black on the break.
    int racks = 0;
    long updates = 0;
};

MatchResult playMatch(BotLevel first, BotLevel second, std::uint32_t seed, const std::string& rules)
{
    // The game's and the match's console lines stay out of the report.
    const QuietConsole quiet;
    MatchResult result;
    auto game = std::make_unique<GameManager>();
    const InputState noKeys;
    MatchBots bots;
    bots.levels = {first, second};
    bots.firstSeed = seed;
    bots.planning = Planning::Inline;
    MatchPlayer play(*game, MatchMode::BotAgainstBot, noKeys, bots, rules);
    for (;;)
    {
        while (!play.match().isOver() && result.updates < kMostUpdates)
        {
            const UpdateInput input = play.controls(kUpdateInterval, *game);
            game->play(input);
            play.played(*game, input.seconds);
            ++result.updates;
        }
        if (!play.match().startsAgain())
            break;
        game = std::make_unique<GameManager>();
        play.startNewMatch(*game);
        ++result.racks;
    }
    const Match& match = play.match();
    const auto* eightBall = dynamic_cast<const EightBallRules*>(&match.rules());
    for (Side side : {Side::First, Side::Second})
    {
        const auto i = static_cast<std::size_t>(side);
        result.scores[i] = match.score(side);
        result.visits[i] = match.visitsOf(side);
        result.potted[i] = match.pottedBy(side);
        result.fouls[i] = eightBall != nullptr ? eightBall->foulsOf(side) : 0;
    }
    result.winner = match.winner();
    result.over = match.isOver();
    result.stalemate = match.endedInStalemate();
    result.ending = eightBall != nullptr ? eightBall->endReason() : "";
    return result;
}

/// `part` over `whole`, or 0 for no whole.
double ratio(double part, double whole)
{
    return whole > 0.0 ? part / whole : 0.0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string rules = kDefaultRules;
    if (argc >= 3 && std::strcmp(argv[1], "--rules") == 0)
    {
        rules = argv[2];
        argc -= 2;
        argv += 2;
    }
    std::uint32_t firstSeed = 1;
    std::uint32_t lastSeed = 20;
    if (argc == 3)
    {
        firstSeed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
        lastSeed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    }
    if ((argc != 1 && argc != 3) || firstSeed == 0 || lastSeed < firstSeed || !isRulesName(rules))
    {
        std::fprintf(stderr,
                     "usage: velmora-match-levels [--rules RULES] [first-seed last-seed]\n");
        return 2;
    }
    const bool eightBall = rules != kDefaultRules;
    // Holding a context keeps the display connection open between games.
    const sf::Context context;
    const auto start = std::chrono::steady_clock::now();

    const Pairing pairings[] = {{BotLevel::Easy, BotLevel::Hard},
                                {BotLevel::Normal, BotLevel::Hard},
                                {BotLevel::Easy, BotLevel::Normal}};
    std::array<LevelTotals, 3> levels{};
    std::array<PairingTotals, 3> outcomes{};
    if (eightBall)
        std::printf("%5s %-15s %-7s %7s %7s %7s %8s %s\n", "seed", "first-second", "winner",
                    "visits", "potted", "fouls", "updates", "end");
    else
        std::printf("%5s %-15s %-7s %7s %7s %8s %s\n", "seed", "first-second", "score", "visits",
                    "potted", "updates", "end");
    for (std::uint32_t seed = firstSeed; seed <= lastSeed; ++seed)
    {
        for (std::size_t p = 0; p < std::size(pairings); ++p)
        {
            const bool weakerBreaks = seed % 2 == 1;
            const BotLevel first = weakerBreaks ? pairings[p].weaker : pairings[p].stronger;
            const BotLevel second = weakerBreaks ? pairings[p].stronger : pairings[p].weaker;
            const MatchResult result = playMatch(first, second, seed, rules);

            const std::array<BotLevel, 2> played = {first, second};
            for (std::size_t side = 0; side < 2; ++side)
            {
                LevelTotals& totals = levels[static_cast<std::size_t>(played[side])];
                totals.visits += result.visits[side];
                totals.potted += result.potted[side];
                totals.fouls += result.fouls[side];
                ++totals.matches;
            }
            const Side weaker = weakerBreaks ? Side::First : Side::Second;
            PairingTotals& outcome = outcomes[p];
            if (!result.winner)
                ++outcome.draws;
            else if (*result.winner == weaker)
                ++outcome.weakerWins;
            else
                ++outcome.strongerWins;
            outcome.stalemates += result.stalemate ? 1 : 0;
            for (std::size_t e = 0; e < kEndingCount; ++e)
                outcome.endings[e] += result.ending == kEndings[e] ? 1 : 0;
            ++outcome.matches;
            outcome.updates += result.updates;

            const std::string names = std::string(nameOf(first)) + "-" + nameOf(second);
            if (eightBall)
            {
                const std::string winner =
                    result.winner ? nameOf(played[static_cast<std::size_t>(*result.winner)])
                                  : "draw";
                const std::string visits =
                    std::to_string(result.visits[0]) + "/" + std::to_string(result.visits[1]);
                const std::string potted =
                    std::to_string(result.potted[0]) + "/" + std::to_string(result.potted[1]);
                const std::string fouls =
                    std::to_string(result.fouls[0]) + "/" + std::to_string(result.fouls[1]);
                std::printf("%5u %-15s %-7s %7s %7s %7s %8ld %s%s\n", seed, names.c_str(),
                            winner.c_str(), visits.c_str(), potted.c_str(), fouls.c_str(),
                            result.updates, result.over ? result.ending.c_str() : "cut off",
                            result.racks > 0 ? ", racked again" : "");
                std::fflush(stdout);
                continue;
            }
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
    if (eightBall)
    {
        std::printf("\nfouls per match:\n");
        for (BotLevel level : kBotLevels)
        {
            const LevelTotals& totals = levels[static_cast<std::size_t>(level)];
            std::printf("  %-7s %.2f (%ld in %d matches)\n", nameOf(level),
                        ratio(static_cast<double>(totals.fouls), totals.matches), totals.fouls,
                        totals.matches);
        }
        std::printf("\nhow matches ended (");
        for (std::size_t e = 0; e < kEndingCount; ++e)
            std::printf("%s%s", e > 0 ? " - " : "", kEndings[e]);
        std::printf("), game-minutes per match:\n");
        for (std::size_t p = 0; p < std::size(pairings); ++p)
        {
            const PairingTotals& outcome = outcomes[p];
            std::printf("  %-6s vs %-6s", nameOf(pairings[p].weaker), nameOf(pairings[p].stronger));
            for (std::size_t e = 0; e < kEndingCount; ++e)
                std::printf("%s%d", e > 0 ? " - " : " ", outcome.endings[e]);
            std::printf("; %.1f min\n",
                        ratio(static_cast<double>(outcome.updates) * kUpdateInterval / 60.0,
                              outcome.matches));
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f s of wall time\n", seconds);
    return 0;
}
