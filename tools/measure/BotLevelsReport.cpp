// Measures the bot's three levels against each other: seeded matches of bot against bot, played
// through the game manager at full speed with updates of exactly 1/60 s, the bots planning on
// the calling thread. Run it under a display, from the repository root:
//
//     xvfb-run -a build/tools/velmora-match-levels [--rules RULES] [--pair LEVEL LEVEL]
//                                                  [first-seed last-seed]
//
// For each seed (1 to 20 unless given) it plays easy against hard, normal against hard and easy
// against normal, or only the pairing given, under the rules named (the race unless told); the
// weaker side breaks on odd seeds, the stronger on even ones. It prints a line per match, then for
// each level the balls its shots pocketed per visit, and for each pairing how often each side won.
// For eight-ball it also gives each level's fouls per match, and for each pairing how its matches
// ended and the game-minutes they took; a match whose black went down on the break goes on, on a
// fresh table, as the same match. For each level it gives the game-seconds from the table at rest
// (the visit open) to the shot, and the visits' whole lengths, and for each pairing the
// game-minutes a match took.

#include "bot/MatchPlayer.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "match/EightBallRules.hpp"
#include "support/QuietConsole.hpp"

#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    /// Updates from each visit's start, with the table at rest, to its shot.
    std::vector<long> toShot;
    /// Updates each visit lasted, from its start to the next one's or the match's end.
    std::vector<long> visitLengths;
    /// Wall-clock seconds of planning per visit.
    std::vector<double> thinking;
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
    /// For each side, the updates from each of its visits' start to its shot, and the updates
    /// each of its visits lasted.
    std::array<std::vector<long>, 2> toShot;
    std::array<std::vector<long>, 2> visitLengths;
    /// For each side, the wall-clock seconds its bot spent on each visit's controls: the
    /// planning, which in a window runs on the worker while the updates go on.
    std::array<std::vector<double>, 2> thinking;
};

/// Times the visits of a match from the updates it is played by: a visit starts on the update
/// after which the match opens it, the table then at rest.
class VisitClock
{
public:
    /// Reads the match and the game after one more update.
    void afterUpdate(const Match& match, const GameManager& game, MatchResult& result)
    {
        ++updates;
        if (match.visitNumber() != visit)
        {
            endVisit(result);
            visit = match.visitNumber();
            side = static_cast<std::size_t>(match.sideToPlay());
            start = updates;
            shots = game.shotsFired();
            shotSeen = false;
            return;
        }
        if (!shotSeen && game.shotsFired() > shots)
        {
            shotSeen = true;
            result.toShot[side].push_back(updates - start);
        }
        if (match.isOver())
            endVisit(result);
    }
    /// Adds `seconds` of the bot's wall-clock time to the visit's.
    void think(double seconds) { thought += seconds; }
    /// A fresh table starts: the match's visits count from the start again.
    void newTable(MatchResult& result)
    {
        endVisit(result);
        visit = 0;
    }

private:
    void endVisit(MatchResult& result)
    {
        if (visit > 0)
        {
            result.visitLengths[side].push_back(updates - start);
            result.thinking[side].push_back(thought);
        }
        visit = -1;
        thought = 0.0;
    }

    long updates = 0;
    int visit = 0;
    std::size_t side = 0;
    long start = 0;
    int shots = 0;
    bool shotSeen = false;
    double thought = 0.0;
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
    VisitClock clock;
    for (;;)
    {
        while (!play.match().isOver() && result.updates < kMostUpdates)
        {
            const auto asked = std::chrono::steady_clock::now();
            const UpdateInput input = play.controls(kUpdateInterval, *game);
            clock.think(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
            game->play(input);
            play.played(*game, input.seconds);
            clock.afterUpdate(play.match(), *game, result);
            ++result.updates;
        }
        if (!play.match().startsAgain())
            break;
        game = std::make_unique<GameManager>();
        play.startNewMatch(*game);
        clock.newTable(result);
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

/// The `fraction` quantile of `values` (sorted here); 0 for none.
template <typename T> double quantile(std::vector<T> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[at]);
}

/// The `fraction` quantile of `updates`, in game-seconds.
double quantileSeconds(const std::vector<long>& updates, double fraction)
{
    return quantile(updates, fraction) * kUpdateInterval;
}

double meanSeconds(const std::vector<long>& updates)
{
    long sum = 0;
    for (long n : updates)
        sum += n;
    return ratio(static_cast<double>(sum) * kUpdateInterval, static_cast<double>(updates.size()));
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
    std::vector<Pairing> pairings = {{BotLevel::Easy, BotLevel::Hard},
                                     {BotLevel::Normal, BotLevel::Hard},
                                     {BotLevel::Easy, BotLevel::Normal}};
    bool pairingKnown = true;
    if (argc >= 4 && std::strcmp(argv[1], "--pair") == 0)
    {
        const std::optional<BotLevel> weaker = botLevelNamed(argv[2]);
        const std::optional<BotLevel> stronger = botLevelNamed(argv[3]);
        pairingKnown = weaker && stronger;
        if (pairingKnown)
            pairings = {{*weaker, *stronger}};
        argc -= 3;
        argv += 3;
    }
    std::uint32_t firstSeed = 1;
    std::uint32_t lastSeed = 20;
    if (argc == 3)
    {
        firstSeed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
        lastSeed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    }
    if ((argc != 1 && argc != 3) || firstSeed == 0 || lastSeed < firstSeed || !isRulesName(rules) ||
        !pairingKnown)
    {
        std::fprintf(stderr, "usage: velmora-match-levels [--rules RULES] [--pair LEVEL LEVEL] "
                             "[first-seed last-seed]\n");
        return 2;
    }
    const bool eightBall = rules != kDefaultRules;
    // Holding a context keeps the display connection open between games.
    const sf::Context context;
    const auto start = std::chrono::steady_clock::now();

    std::array<LevelTotals, 3> levels{};
    std::vector<PairingTotals> outcomes(pairings.size());
    if (eightBall)
        std::printf("%5s %-15s %-7s %7s %7s %7s %8s %s\n", "seed", "first-second", "winner",
                    "visits", "potted", "fouls", "updates", "end");
    else
        std::printf("%5s %-15s %-7s %7s %7s %8s %s\n", "seed", "first-second", "score", "visits",
                    "potted", "updates", "end");
    for (std::uint32_t seed = firstSeed; seed <= lastSeed; ++seed)
    {
        for (std::size_t p = 0; p < pairings.size(); ++p)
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
                totals.toShot.insert(totals.toShot.end(), result.toShot[side].begin(),
                                     result.toShot[side].end());
                totals.visitLengths.insert(totals.visitLengths.end(),
                                           result.visitLengths[side].begin(),
                                           result.visitLengths[side].end());
                totals.thinking.insert(totals.thinking.end(), result.thinking[side].begin(),
                                       result.thinking[side].end());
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
    for (std::size_t p = 0; p < pairings.size(); ++p)
    {
        const PairingTotals& outcome = outcomes[p];
        std::printf("  %-6s vs %-6s %d - %d - %d; %d\n", nameOf(pairings[p].weaker),
                    nameOf(pairings[p].stronger), outcome.weakerWins, outcome.strongerWins,
                    outcome.draws, outcome.stalemates);
    }
    std::printf("\ngame-seconds from the table at rest to the shot (median, 90 %%, mean) and "
                "a visit's whole length (median, mean):\n");
    for (BotLevel level : kBotLevels)
    {
        const LevelTotals& totals = levels[static_cast<std::size_t>(level)];
        if (totals.visitLengths.empty())
            continue;
        std::printf("  %-7s %.1f, %.1f, %.1f; %.1f, %.1f (%zu shots, %zu visits)\n", nameOf(level),
                    quantileSeconds(totals.toShot, 0.5), quantileSeconds(totals.toShot, 0.9),
                    meanSeconds(totals.toShot), quantileSeconds(totals.visitLengths, 0.5),
                    meanSeconds(totals.visitLengths), totals.toShot.size(),
                    totals.visitLengths.size());
    }
    std::printf("\nwall-clock seconds of planning per visit (median, 90 %%), on the worker in a "
                "window:\n");
    for (BotLevel level : kBotLevels)
    {
        const LevelTotals& totals = levels[static_cast<std::size_t>(level)];
        if (!totals.thinking.empty())
            std::printf("  %-7s %.3f, %.3f\n", nameOf(level), quantile(totals.thinking, 0.5),
                        quantile(totals.thinking, 0.9));
    }
    std::printf("\ngame-minutes per match:\n");
    for (std::size_t p = 0; p < pairings.size(); ++p)
        std::printf("  %-6s vs %-6s %.1f min\n", nameOf(pairings[p].weaker),
                    nameOf(pairings[p].stronger),
                    ratio(static_cast<double>(outcomes[p].updates) * kUpdateInterval / 60.0,
                          outcomes[p].matches));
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
        for (std::size_t p = 0; p < pairings.size(); ++p)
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
