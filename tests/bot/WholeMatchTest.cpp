#include "bot/MatchPlayer.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "match/EightBallRules.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

namespace
{
/// Far more than a match between two hard bots takes (a few thousand updates a visit at most).
constexpr long kMostUpdates = 400000;

/// Bots of `first` and `second` that plan on the calling thread.
MatchBots inlineBots(BotLevel first, BotLevel second)
{
    MatchBots bots;
    bots.levels = {first, second};
    bots.planning = Planning::Inline;
    return bots;
}

/// One update at full speed: due at once, and exactly 1/60 s long.
void playOneUpdate(MatchPlayer& play, GameManager& game)
{
    const UpdateInput input = play.controls(kUpdateInterval, game);
    game.play(input);
    play.played(game, input.seconds);
}
} // namespace

TEST(WholeMatch, TwoBotsPlayAMatchToItsWinnerAndTheNextOneFollowsWithTheOtherSideBreaking)
{
    sf::Context context;
    CoutCapture console;
    auto game = std::make_unique<GameManager>();
    const InputState noKeys;
    MatchPlayer play(*game, MatchMode::BotAgainstBot, noKeys,
                     inlineBots(BotLevel::Hard, BotLevel::Hard));

    long updates = 0;
    while (!play.match().isOver() && ++updates < kMostUpdates)
        playOneUpdate(play, *game);
    ASSERT_TRUE(play.match().isOver()) << "after " << updates << " updates";

    const Match& match = play.match();
    const int first = match.score(Side::First);
    const int second = match.score(Side::Second);
    EXPECT_EQ(first + second, 15);
    EXPECT_EQ(game->pocketedCount(), 15);
    ASSERT_TRUE(match.winner().has_value());
    const std::string winner = match.nameOf(*match.winner());
    const std::string result = winner + " wins " + std::to_string(std::max(first, second)) + "-" +
                               std::to_string(std::min(first, second));
    EXPECT_EQ(console.lines().back(), result);
    // Each visit has its start and its end line, the last visit's end just before the result.
    const std::vector<std::string> lines = console.lines();
    const std::regex visitEnd("Visit " + std::to_string(match.visitNumber()) +
                              " ends: .*\\. Score: Bot 1 " + std::to_string(first) + ", Bot 2 " +
                              std::to_string(second));
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], visitEnd)) << lines[lines.size() - 2];
    EXPECT_EQ(match.visitsOf(Side::First) + match.visitsOf(Side::Second), match.visitNumber());

    // Between two bots the next match needs no Enter: it follows about three seconds later.
    int waited = 0;
    while (!play.wantsNewMatch() && ++waited < 1000)
        playOneUpdate(play, *game);
    EXPECT_NEAR(static_cast<float>(waited) * kUpdateInterval, 3.0f, 2.0f * kUpdateInterval);
    game = std::make_unique<GameManager>();
    play.startNewMatch(*game);
    EXPECT_EQ(play.match().breaker(), Side::Second);
    EXPECT_EQ(console.lines().back(), "Visit 1: Bot 2 to play");
}

TEST(WholeMatch, TwoBotsPlayEightBallToAResultWithItsReason)
{
    sf::Context context;
    CoutCapture console;
    auto game = std::make_unique<GameManager>();
    const InputState noKeys;
    MatchPlayer play(*game, MatchMode::BotAgainstBot, noKeys,
                     inlineBots(BotLevel::Hard, BotLevel::Normal), "eight-ball");

    // A black on the break racks a fresh table for the same match.
    long updates = 0;
    for (;;)
    {
        while (!play.match().isOver() && ++updates < kMostUpdates)
            playOneUpdate(play, *game);
        if (!play.match().startsAgain())
            break;
        game = std::make_unique<GameManager>();
        play.startNewMatch(*game);
    }
    ASSERT_TRUE(play.match().isOver()) << "after " << updates << " updates";

    const Match& match = play.match();
    const auto& rules = dynamic_cast<const EightBallRules&>(match.rules());
    const std::vector<std::string> lines = console.lines();
    const std::string& reason = rules.endReason();
    if (const std::optional<Side> winner = match.winner())
    {
        EXPECT_EQ(lines.back(), match.nameOf(*winner) + " wins: " + reason);
        EXPECT_TRUE(
            reason == EightBallRules::kBlackPotted || reason == EightBallRules::kBlackEarly ||
            reason == EightBallRules::kBlackWithFoul || reason == EightBallRules::kBlackBeforeShot)
            << reason;
        EXPECT_TRUE(game->pocketedBalls().contains(EightBallRules::kBlack));
        // The black potted legally wins only for a side whose group is down.
        if (reason == EightBallRules::kBlackPotted)
        {
            const std::optional<Group> group = rules.groupOf(*winner);
            ASSERT_TRUE(group.has_value());
            EXPECT_EQ(game->pocketedBalls() & EightBallRules::ballsOf(*group),
                      EightBallRules::ballsOf(*group));
        }
    }
    else
    {
        EXPECT_EQ(reason, EightBallRules::kStalemate);
        EXPECT_EQ(lines.back(), "Draw: stalemate");
        EXPECT_EQ(match.emptyVisits(), Match::kMostEmptyVisits);
    }
    EXPECT_EQ(match.visitsOf(Side::First) + match.visitsOf(Side::Second), match.visitNumber());
    const std::regex visitEnd("Visit " + std::to_string(match.visitNumber()) + " ends: .*");
    const auto lastEnd =
        std::find_if(lines.rbegin(), lines.rend(),
                     [&](const std::string& line) { return std::regex_match(line, visitEnd); });
    EXPECT_NE(lastEnd, lines.rend());
}
