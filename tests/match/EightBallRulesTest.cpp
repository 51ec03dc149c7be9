/*
 * Plays real matches under the eight-ball rules and checks what the match says and decides. A
 * table of cases drives one loop: it sends some balls down, starts a match, plays one step per
 * visit, then compares the last match lines, the status text and the result with the expected
 * ones. Each case has its own console capture and table, so no balls, turns or lines carry over to
 * the next. Balls that are to be down beforehand must go in before the match starts, and a push by
 * the cube must come before that visit's shot.
 */
#include "match/EightBallRules.hpp"

#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
/// What a visit does before the match judges it.
enum class Play
{
    /// No shot: the visit must be decided before one (the black pushed in).
    None,
    /// Pots the ball cleanly into the top-left pocket.
    Pot,
    /// Pots the ball, and the cue ball follows it in.
    PotAndScratch,
    /// Strikes the ball softly in open table, far from the pockets.
    Touch,
    /// A soft shot along the table that reaches nothing.
    Miss,
    /// Strikes the ball into the black on the pocket's lip, sending the black in.
    OntoTheBlack,
};

// Filled in by position, so the member order matters to the cases. {Play::Touch, 9, 3} has the
// cube push ball 3 in and then the cue ball strike ball 9; {Play::Miss} leaves both numbers at 0,
// meaning no ball.
struct Step
{
    Play play;
    /// The ball the play is about.
    int ball = 0;
    /// A ball the cube pushes into a pocket before the shot; 0 for none.
    int pushed = 0;
};

// Also filled in by position: the start of the table, the plays, then the expected outcome. The
// last three members are needed together, since a match can be over without a winner.
struct Case
{
    // Goes into the failure trace, as the checks are shared by all the cases.
    const char* name;
    /// Balls sent down before the match starts.
    std::vector<int> downBefore;
    /// One step for each visit, in order; you (the first side) break against the bot.
    std::vector<Step> visits;
    /// The last lines the match writes.
    std::vector<std::string> lines;
    // The whole status text. A newline comes before the second part, which gives a foul, the
    // result or a restart; a visit that ended without any of these leaves a single line.
    std::string status;
    bool over = false;
    // Empty while the match goes on, but also after a draw or a black potted on the break.
    // Side::First is You and Side::Second is Bot.
    std::optional<Side> winner;
    // Tells a restart from a draw, as both are over with no winner.
    bool startsAgain = false;
};

/// Enough to send the black in off another ball, and not that ball after it.
constexpr int kCombinationCharge = 14;

// With these down, solids have none left, but the groups are still open at the start. Bot has to
// pot 10 and take stripes before You are on the black, which is why the cases using this list play
// three visits before the 8.
const std::vector<int> kSolids = {1, 2, 3, 4, 5, 6, 7};

// Lets a case list only the end of what was written: with 9 lines and a count of 4, it returns the
// lines at indexes 5 to 8.
std::vector<std::string> lastOf(const std::vector<std::string>& lines, std::size_t count)
{
    // Too few lines come back as they are, so the comparison fails and shows them. Without this,
    // the subtraction below would reach before the start of the vector.
    if (lines.size() <= count)
        return lines;
    // The count is unsigned and iterator offsets are signed, hence the cast.
    return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(count), lines.end());
}
} // namespace

// Both sides' visits are played from the steps, Bot's included, so the outcome depends on the
// rules and the table and not on a bot's choice of shot.
TEST(EightBallRules, JudgeEachVisitOfARealGamePlayedThroughItsControls)
{
    // In the first case the 3 potted on the break takes no group but still counts later: once the
    // 4 gives You solids, 7 - 2 = 5 are left. The last case repeats a miss kMostEmptyVisits times,
    // and its expected lines spell that limit out as 30, so changing the constant means changing
    // them too.
    const Case cases[] = {
        {"a legal pot keeps the turn, and the break leaves the table open",
         {},
         {{Play::Pot, 3}, {Play::Pot, 4}, {Play::Touch, 5}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 1 (3). Table open",
          "Visit 2: You to play",
          "Visit 2 ends: You potted 1 (4). You: solids, 5 left; Bot: stripes, 7 left",
          "You take solids, Bot stripes", "Visit 3: You to play",
          "Visit 3 ends: You potted 0. You: solids, 5 left; Bot: stripes, 7 left",
          "Visit 4: Bot to play"},
         "You: solids, 5 left   Bot: stripes, 7 left - Bot to play",
         false,
         std::nullopt,
         false},
        {"a wrong first contact fouls and gives the other side two visits",
         {},
         {{Play::Touch, 9}, {Play::Pot, 10}, {Play::Touch, 2}, {Play::Touch, 3}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 0. Table open", "Visit 2: Bot to play",
          "Visit 2 ends: Bot potted 1 (10). You: solids, 7 left; Bot: stripes, 6 left",
          "Bot takes stripes, You solids", "Visit 3: Bot to play",
          "Visit 3 ends: Bot potted 0. You: solids, 7 left; Bot: stripes, 6 left",
          "Foul by Bot: first contact with a solid", "Visit 4: You to play",
          "Visit 4 ends: You potted 0. You: solids, 7 left; Bot: stripes, 6 left",
          "Visit 5: You to play"},
         "You: solids, 7 left   Bot: stripes, 6 left - your turn\n"
         "Foul by Bot: first contact with a solid - second visit for You",
         false,
         std::nullopt,
         false},
        {"a pocketed cue ball fouls, and the foul's pots take no group",
         {},
         {{Play::Touch, 9}, {Play::PotAndScratch, 10}},
         {"Visit 2: Bot to play", "Visit 2 ends: Bot potted 1 (10), cue ball pocketed. Table open",
          "Foul by Bot: cue ball pocketed", "Visit 3: You to play"},
         "Table open - your turn\nFoul by Bot: cue ball pocketed - two visits for You",
         false,
         std::nullopt,
         false},
        {"a shot that touches nothing fouls",
         {},
         {{Play::Miss}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 0. Table open",
          "Foul by You: no ball hit", "Visit 2: Bot to play"},
         "Table open - Bot to play\nFoul by You: no ball hit - two visits for Bot",
         false,
         std::nullopt,
         false},
        {"a ball the cube pushes in before the shot fouls",
         {},
         {{Play::Touch, 9, 3}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 0, 1 down before the shot. Table open",
          "Foul by You: a ball down before the shot", "Visit 2: Bot to play"},
         "Table open - Bot to play\nFoul by You: a ball down before the shot - two visits for Bot",
         false,
         std::nullopt,
         false},
        {"the black wins once the side's group is cleared",
         kSolids,
         {{Play::Touch, 9}, {Play::Pot, 10}, {Play::Touch, 11}, {Play::Pot, 8}},
         {"Visit 2 ends: Bot potted 1 (10). You: solids, on the black; Bot: stripes, 6 left",
          "Bot takes stripes, You solids", "Visit 3: Bot to play",
          "Visit 3 ends: Bot potted 0. You: solids, on the black; Bot: stripes, 6 left",
          "Visit 4: You to play",
          "Visit 4 ends: You potted 1 (8). You: solids, on the black; Bot: stripes, 6 left",
          "You win: black potted"},
         "You: solids, on the black   Bot: stripes, 6 left\n"
         "You win: black potted, Enter for a new match",
         true,
         Side::First,
         false},
        {"the black potted before the group is cleared loses",
         {},
         {{Play::Touch, 9}, {Play::OntoTheBlack, 10}},
         {"Visit 2: Bot to play", "Visit 2 ends: Bot potted 1 (8). Table open",
          "You win: black potted early"},
         "Table open\nYou win: black potted early, Enter for a new match",
         true,
         Side::First,
         false},
        {"the black potted with the cue ball loses",
         kSolids,
         {{Play::Touch, 9}, {Play::Pot, 10}, {Play::Touch, 11}, {Play::PotAndScratch, 8}},
         {"Visit 4: You to play",
          "Visit 4 ends: You potted 1 (8), cue ball pocketed. You: solids, on the black; Bot: "
          "stripes, 6 left",
          "Foul by You: cue ball pocketed", "Bot wins: black potted with a foul"},
         "You: solids, on the black   Bot: stripes, 6 left\n"
         "Bot wins: black potted with a foul, Enter for a new match",
         true,
         Side::Second,
         false},
        {"the black pushed in by the cube loses",
         {},
         {{Play::None, 0, 8}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 0, 1 down before the shot. Table open",
          "Foul by You: a ball down before the shot", "Bot wins: black down before the shot"},
         "Table open\nBot wins: black down before the shot, Enter for a new match",
         true,
         Side::Second,
         false},
        {"the black potted on the break starts the match again",
         {},
         {{Play::OntoTheBlack, 9}},
         {"Visit 1: You to play", "Visit 1 ends: You potted 1 (8). Table open",
          "Black potted on the break: the match starts again, You to break"},
         "Table open\nBlack potted on the break: the match starts again, You to break",
         true,
         std::nullopt,
         true},
        {"thirty visits in a row without a ball down are a draw",
         {},
         std::vector<Step>(Match::kMostEmptyVisits, Step{Play::Miss}),
         {"Visit 30 ends: Bot potted 0. Table open", "Foul by Bot: no ball hit",
          "Stalemate: 30 visits in a row without a ball down", "Draw: stalemate"},
         "Table open\nDraw: stalemate, Enter for a new match",
         true,
         std::nullopt,
         false},
    };

    // Outlives every table made in the loop, so a graphics context exists between one case and the
    // next.
    const sf::Context context;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the table so that it captures from the table's construction on, and is
        // destroyed after it.
        CoutCapture console;
        MatchTable table;
        table.pocketBeforeTheMatch(c.downBefore);
        // The match gets a new rules object of its own, so nothing the rules remember passes
        // between cases.
        table.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
        for (const Step& step : c.visits)
        {
            // Fatal on purpose: playing on without an open visit would make the later checks
            // meaningless. It ends the whole test, so the remaining cases do not run.
            ASSERT_TRUE(table.match->isVisitOpen()) << "visit " << table.match->visitNumber();
            if (step.pushed != 0)
                table.pushInWithTheCube(step.pushed);
            switch (step.play)
            {
            // The push above has already settled the visit, so it is only played out, without a
            // shot.
            case Play::None:
                table.playOutTheVisit();
                break;
            case Play::Pot:
                table.lineUpPot(step.ball, MatchTable::kCleanCut);
                table.shoot(MatchTable::kCleanCharge);
                break;
            case Play::PotAndScratch:
                // A cut of zero, unlike the clean pot's, keeps the cue ball on the potted ball's
                // line, and the follow charge carries it in behind.
                table.lineUpPot(step.ball, 0.0f);
                table.shoot(MatchTable::kFollowCharge);
                break;
            case Play::Touch:
                table.lineUpTouch(step.ball);
                table.shoot(MatchTable::kTouchCharge);
                break;
            case Play::Miss:
                // The argument alternates, false on visit 1 and true on visit 2, so a run of
                // misses does not repeat the same call.
                table.miss(table.match->visitNumber() % 2 == 0);
                break;
            case Play::OntoTheBlack:
                // The step's ball is the one struck first and the black is the one potted, so
                // {Play::OntoTheBlack, 10} is reported as "potted 1 (8)".
                table.lineUpCombination(step.ball, EightBallRules::kBlack);
                table.shoot(kCombinationCharge);
                break;
            }
        }
        const Match& match = *table.match;
        // Only the match's own lines count, and as many are taken from the end as the case lists.
        // Earlier lines are not checked.
        EXPECT_EQ(lastOf(MatchTable::matchLines(console.lines()), c.lines.size()), c.lines);
        EXPECT_EQ(match.statusLine(false), c.status);
        EXPECT_EQ(match.isOver(), c.over);
        EXPECT_EQ(match.winner(), c.winner);
        EXPECT_EQ(match.startsAgain(), c.startsAgain);
    }
}
