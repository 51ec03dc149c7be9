/*
 * Plays short matches on a simulated table and compares the news a match reports with exact texts.
 * Each test lines up balls, shoots and then drains the match's news, so what comes back covers the
 * events since the last drain. The later tests pass the same news to a SeriesScore and check which
 * items change the series.
 */
#include "app/SeriesScore.hpp"
#include "match/EightBallRules.hpp"
#include "match/Match.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Kind = MatchNews::Kind;
using Told = std::pair<Kind, std::string>;

// Taking the news empties the match's list, so a second call returns only what happened in
// between. The pairs leave out the winner and the counts flag; tests that need those call takeNews
// themselves.
std::vector<Told> told(Match& match)
{
    std::vector<Told> texts;
    for (const MatchNews& news : match.takeNews())
        texts.emplace_back(news.kind, news.text);
    return texts;
}

/// A real game on a display with a match reading it, the console's lines kept apart.
class MatchNewsTold : public ::testing::Test
{
protected:
    sf::Context context;
    CoutCapture console;
    MatchTable table;
};
} // namespace

TEST_F(MatchNewsTold, ARaceTellsTheBreakTheVisitItsFoulAndWhyTheTurnPassed)
{
    table.start(MatchMode::VersusPlayer, Side::Second);
    EXPECT_EQ(told(*table.match), (std::vector<Told>{{Kind::Break, "Player 2 breaks"}}));
    // With no cut the cue ball runs straight behind ball 9 and follows it in, so one shot gives
    // both a pot and a foul. The visit is told first, then the foul, then the turn.
    table.lineUpPot(9, 0.0f);
    table.shoot(MatchTable::kFollowCharge);
    ASSERT_EQ(table.game->cueBallPocketings(), 1);
    EXPECT_EQ(told(*table.match),
              (std::vector<Told>{{Kind::Visit, "Visit 1: Player 2 potted 1"},
                                 {Kind::Foul, "Foul by Player 2: cue ball pocketed"},
                                 {Kind::Turn, "Player 1's turn: cue ball pocketed"}}));
    table.miss(false);
    EXPECT_EQ(told(*table.match),
              (std::vector<Told>{{Kind::Visit, "Visit 2: Player 1 potted 0"},
                                 {Kind::Turn, "Player 2's turn: no ball down"}}));
    EXPECT_TRUE(table.match->takeNews().empty()) << "each event is told once";
}

TEST_F(MatchNewsTold, TheWindowsOwnSideIsYouWhileTheConsoleKeepsItsName)
{
    MatchSides sides;
    sides.names = {"Ann", "Bob"};
    sides.you = Side::First;
    // The match is built directly here so that it gets these sides. The console prints the names,
    // while sides.you turns Ann into You in the news.
    table.match = std::make_unique<Match>(*table.game, sides, Side::First,
                                          std::make_unique<EightBallRules>());
    table.lineUpTouch(9);
    table.shoot(MatchTable::kTouchCharge);
    table.lineUpPot(10, MatchTable::kCleanCut);
    table.shoot(MatchTable::kCleanCharge);
    table.lineUpTouch(2);
    table.shoot(MatchTable::kTouchCharge);
    EXPECT_EQ(told(*table.match),
              (std::vector<Told>{{Kind::Break, "You break"},
                                 {Kind::Visit, "Visit 1: You potted 0"},
                                 {Kind::Turn, "Bob's turn: no ball down"},
                                 {Kind::Visit, "Visit 2: Bob potted 1 (10)"},
                                 {Kind::Group, "Bob takes stripes, You solids"},
                                 {Kind::Visit, "Visit 3: Bob potted 0"},
                                 {Kind::Foul, "Foul by Bob: first contact with a solid"},
                                 {Kind::Turn, "Your turn: two visits after the foul"}}));
    const std::vector<std::string> lines = MatchTable::matchLines(console.lines());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Visit 1: Ann to play");
    EXPECT_EQ(lines.back(), "Visit 4: Ann to play");
}

TEST_F(MatchNewsTold, AResultIsToldWithItsWinnerAndCountsInTheSeriesUnlessTheMatchStartsAgain)
{
    SeriesScore series;
    table.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
    table.lineUpCombination(9, EightBallRules::kBlack);
    table.shoot(14);
    ASSERT_TRUE(table.match->startsAgain());
    std::vector<MatchNews> news = table.match->takeNews();
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.back().kind, Kind::Result);
    EXPECT_EQ(news.back().text, "Black potted on the break: the match starts again, You to break");
    // The last item has the kind Result, yet the series text stays empty after counting it: the
    // kind alone does not add a game.
    for (const MatchNews& each : news)
        series.count(each);
    EXPECT_EQ(series.text(*table.match), "") << "a match that starts again has no result";

    MatchTable next;
    next.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
    // A touch without a pot passes the turn to the Bot. The black then falls in the Bot's visit,
    // so You win, and as it is no longer the break the match ends instead of starting again.
    next.lineUpTouch(9);
    next.shoot(MatchTable::kTouchCharge);
    next.lineUpCombination(10, EightBallRules::kBlack);
    next.shoot(14);
    ASSERT_EQ(next.match->winner(), Side::First);
    news = next.match->takeNews();
    EXPECT_EQ(news.back().text, "You win: black potted early");
    EXPECT_EQ(news.back().winner, Side::First);
    for (const MatchNews& each : news)
        series.count(each);
    EXPECT_EQ(series.text(*next.match), "Series: You 1 - 0 Bot");
    // Two items made by hand: no winner adds a draw and Side::Second a win for the Bot, taking the
    // series from 1 - 0 to 1 - 1 with 1 drawn.
    series.count(MatchNews(Kind::Result, "Draw: stalemate", std::nullopt, true));
    series.count(MatchNews(Kind::Result, "Bot wins 8-7", Side::Second, true));
    EXPECT_EQ(series.text(*next.match), "Series: You 1 - 1 Bot, 1 drawn");
}

TEST_F(MatchNewsTold, AStalemateIsToldAsTheReasonBeforeTheDrawThatCounts)
{
    table.start(MatchMode::VersusPlayer);
    for (int visit = 1; visit <= Match::kMostEmptyVisits; ++visit)
        table.miss(visit % 2 == 0);
    ASSERT_TRUE(table.match->endedInStalemate());
    const std::vector<MatchNews> news = table.match->takeNews();
    // Guards the size() - 2 below, which would wrap round to a huge index on a shorter list.
    ASSERT_GE(news.size(), 2u);
    const MatchNews& reason = news[news.size() - 2];
    const MatchNews& result = news.back();
    EXPECT_EQ(reason.text, "Stalemate: 30 visits in a row without a ball down");
    // The reason does not count and the draw does, so feeding both to the series gives 1 drawn and
    // not 2.
    EXPECT_FALSE(reason.counts);
    EXPECT_EQ(result.text, "Draw 0-0");
    EXPECT_TRUE(result.counts);
    EXPECT_EQ(result.winner, std::nullopt);
    SeriesScore series;
    for (const MatchNews& each : news)
        series.count(each);
    EXPECT_EQ(series.text(*table.match), "Series: Player 1 0 - 0 Player 2, 1 drawn");
}
