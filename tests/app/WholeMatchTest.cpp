#include "app/InputState.hpp"
#include "app/MatchSource.hpp"
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
/// Far more than a match between two hard bots takes (a few thousand updates a visit at most).
constexpr long kMostUpdates = 400000;
} // namespace

TEST(WholeMatch, TwoBotsPlayAMatchToItsWinnerAndTheNextOneFollowsWithTheOtherSideBreaking)
{
    sf::Context context;
    CoutCapture console;
    auto game = std::make_unique<GameManager>();
    const InputState noKeys;
    MatchBots bots;
    bots.levels = {BotLevel::Hard, BotLevel::Hard};
    bots.planning = Planning::Inline;
    MatchSource play(*game, MatchMode::BotAgainstBot, noKeys, bots);

    // At full speed: every update is due, and exactly 1/60 s long.
    long updates = 0;
    while (!play.match().isOver() && ++updates < kMostUpdates)
    {
        const UpdateInput input = play.controls(kUpdateInterval, *game);
        game->play(input);
        play.played(*game, input.seconds);
    }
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
    while (!play.wantsNewGame() && ++waited < 1000)
    {
        const UpdateInput input = play.controls(kUpdateInterval, *game);
        game->play(input);
        play.played(*game, input.seconds);
    }
    EXPECT_NEAR(static_cast<float>(waited) * kUpdateInterval, 3.0f, 2.0f * kUpdateInterval);
    game = std::make_unique<GameManager>();
    play.startNewGame(*game);
    EXPECT_EQ(play.match().breaker(), Side::Second);
    EXPECT_EQ(console.lines().back(), "Visit 1: Bot 2 to play");
}
