/*
 * Checks that a match restored from its saved text goes on judging exactly as the one that was
 * saved. A helper lets a single game run once per update, hands it to the original and the
 * restored match in turn and compares their saved states, so a difference shows at the update
 * where it starts. Two tests save at awkward moments, one after a foul that gave extra visits and
 * one with balls still rolling. The last one feeds in broken texts and expects a refusal that
 * leaves the match unchanged.
 */
#include "match/EightBallRules.hpp"
#include "match/Match.hpp"
#include "match/RaceRules.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Line breaks and other control characters fall below 0x20, and bytes from 0x7f up fail too,
// whether char is signed or not. An empty text passes, so the caller must check separately that
// there is a message.
bool isOnePrintableLine(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

/// One game read by two matches after every update: the one that played so far and one
/// restored from its saved state. Each match's console lines are kept apart.
class TwoMatches
{
public:
    // The copy starts with Side::Second although the originals in these tests start with
    // Side::First, so the saved text has to replace that for the two to agree. The rules must be
    // of the same kind as the original's, or the state is refused. What the copy prints while
    // being set up goes into startLine and is dropped, which keeps copyLines to what follows the
    // restore.
    TwoMatches(MatchTable& table, std::unique_ptr<RuleSet> rules) : table(table)
    {
        const std::string saved = table.match->saveState();
        CoutCapture startLine;
        copy = std::make_unique<Match>(*table.game, MatchMode::VersusBot, Side::Second,
                                       std::move(rules));
        restoreError = copy->restoreState(saved);
    }

    void tick(UpdateInput input = {})
    {
        // Seconds set by the caller are overwritten: the game and both matches have to advance by
        // the same step.
        input.seconds = kUpdateInterval;
        {
            CoutCapture game;
            table.game->play(input);
        }
        {
            CoutCapture console;
            table.match->afterUpdate(*table.game, input.seconds);
            append(originalLines, console.lines());
        }
        {
            CoutCapture console;
            copy->afterUpdate(*table.game, input.seconds);
            append(copyLines, console.lines());
        }
        ASSERT_EQ(copy->saveState(), table.match->saveState());
    }

    /// Holds Space for `charge` updates, releases it and plays on to the visit's end.
    void shoot(int charge)
    {
        UpdateInput space;
        space.spaceHeld = true;
        for (int i = 0; i < charge; ++i)
            tick(space);
        for (int i = 0; i < MatchTable::kMostUpdates; ++i)
        {
            // The first update here has Space released, which fires the shot. The visit is tested
            // after it, because a visit stays open while charging and an earlier test would end
            // the loop at once.
            tick();
            if (table.match->isVisitOpen() || table.match->isOver())
                break;
        }
    }

    /// Ball `number` on the top-left pocket's lip, the cue ball behind it, cut `cut` radians.
    void lineUpPot(int number, float cut)
    {
        table.ball(number).placeAt(MatchTable::kOnThePocketLip);
        // The point the cue ball is sent to does not depend on the cut. Its start lies kCueRun
        // back from there along the aim, so another cut swings the start round the same point; at
        // 0 the aim is kTowardsTopLeft itself.
        const b2Vec2 strike = MatchTable::kOnThePocketLip -
                              MatchTable::kContactDistance * MatchTable::kIntoTheTopLeftPocket;
        const float aim = MatchTable::kTowardsTopLeft + cut;
        const b2Vec2 along(std::cos(aim), std::sin(aim));
        table.game->whiteBall().placeAt(strike - MatchTable::kCueRun * along);
        table.game->whiteBall().aimAngle = aim;
        tick();
    }

    void miss()
    {
        // Angle 0 points along positive x. No ball is moved first, so the caller must have left
        // the table such that a soft shot from the cue ball's present place pots nothing.
        table.game->whiteBall().aimAngle = 0.0f;
        shoot(MatchTable::kSoftCharge);
    }

    MatchTable& table;
    std::unique_ptr<Match> copy;
    std::string restoreError;
    std::vector<std::string> originalLines;
    std::vector<std::string> copyLines;

private:
    static void append(std::vector<std::string>& to, const std::vector<std::string>& lines)
    {
        to.insert(to.end(), lines.begin(), lines.end());
    }
};
} // namespace

TEST(MatchState, AnEightBallMatchRestoredWithGroupsAndAFoulJudgesOnAsTheOriginal)
{
    const sf::Context context;
    CoutCapture quiet;
    MatchTable table;
    table.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
    // You touch 9 on the open table; the Bot pots 10 and takes stripes, then strikes a solid
    // first: a foul that gives you two visits.
    table.lineUpTouch(9);
    table.shoot(MatchTable::kTouchCharge);
    table.lineUpPot(10, MatchTable::kCleanCut);
    table.shoot(MatchTable::kCleanCharge);
    table.lineUpTouch(2);
    table.shoot(MatchTable::kTouchCharge);
    // The cast holds because the match was started with EightBallRules. The reference is used
    // again after the last shot, so table.match must not be replaced in between.
    const auto& rules = static_cast<const EightBallRules&>(table.match->rules());
    ASSERT_EQ(rules.groupOf(Side::Second), Group::Stripes);
    ASSERT_EQ(rules.foulsOf(Side::Second), 1);
    ASSERT_EQ(table.match->statusLine(false),
              "You: solids, 7 left   Bot: stripes, 6 left - your turn\n"
              "Foul by Bot: first contact with a solid - two visits for You");

    TwoMatches both(table, std::make_unique<EightBallRules>());
    ASSERT_EQ(both.restoreError, "");
    EXPECT_EQ(both.copy->saveState(), table.match->saveState());
    EXPECT_EQ(both.copy->statusLine(false), table.match->statusLine(false));

    // Your two visits: a pot that keeps the turn and a miss that fouls; then the Bot strikes
    // the black first and pots it, and loses.
    both.lineUpPot(3, MatchTable::kCleanCut);
    both.shoot(MatchTable::kCleanCharge);
    both.miss();
    ASSERT_EQ(table.match->sideToPlay(), Side::Second);
    EXPECT_EQ(both.copy->statusLine(false), table.match->statusLine(false));
    both.lineUpPot(EightBallRules::kBlack, MatchTable::kCleanCut);
    both.shoot(MatchTable::kCleanCharge);

    ASSERT_TRUE(table.match->isOver());
    EXPECT_EQ(both.copyLines, both.originalLines);
    // Two empty lists would also be equal; looking for the result line shows that both really told
    // the end.
    EXPECT_NE(std::find(both.originalLines.begin(), both.originalLines.end(),
                        "You win: black potted with a foul"),
              both.originalLines.end());
    EXPECT_TRUE(both.copy->isOver());
    EXPECT_EQ(both.copy->winner(), table.match->winner());
    EXPECT_EQ(both.copy->statusLine(false), table.match->statusLine(false));
    const auto& copyRules = static_cast<const EightBallRules&>(both.copy->rules());
    EXPECT_EQ(copyRules.foulsOf(Side::First), 1);
    EXPECT_EQ(copyRules.endReason(), rules.endReason());
}

TEST(MatchState, ARaceSavedWhileItsBallsRollJudgesOnAsTheOriginal)
{
    const sf::Context context;
    CoutCapture quiet;
    MatchTable table;
    table.start(MatchMode::VersusBot, Side::First, std::make_unique<RaceRules>());
    table.lineUpPot(3, MatchTable::kCleanCut);
    table.shoot(MatchTable::kCleanCharge);
    ASSERT_EQ(table.match->score(Side::First), 1);
    // The next shot is fired and its balls roll when the match is saved: its timers run.
    table.lineUpPot(4, MatchTable::kCleanCut);
    UpdateInput space;
    space.spaceHeld = true;
    for (int i = 0; i < MatchTable::kCleanCharge; ++i)
        table.tick(space);
    for (int i = 0; i < 10; ++i)
        table.tick();
    ASSERT_FALSE(table.match->isVisitOpen());

    TwoMatches both(table, std::make_unique<RaceRules>());
    ASSERT_EQ(both.restoreError, "");
    for (int i = 0; i < MatchTable::kMostUpdates && !table.match->isVisitOpen(); ++i)
        both.tick();
    both.miss();
    ASSERT_EQ(table.match->sideToPlay(), Side::Second);
    // The Bot's pot with the cue ball following it in.
    both.lineUpPot(5, 0.0f);
    both.shoot(MatchTable::kFollowCharge);

    EXPECT_EQ(both.copyLines, both.originalLines);
    // Three visits end after the restore: the pot of 4, the miss and the Bot's pot. Each writes
    // its end line and the next visit's opening line, so at least 3 x 2 = 6.
    EXPECT_GE(both.originalLines.size(), 6u);
    // Ball 3 fell before the save and ball 4 after it, so a score of 2 needs both the restored
    // count and the judging that went on from it.
    EXPECT_EQ(both.copy->score(Side::First), 2);
    EXPECT_EQ(both.copy->score(Side::Second), table.match->score(Side::Second));
    EXPECT_EQ(both.copy->visitNumber(), table.match->visitNumber());
    EXPECT_EQ(both.copy->statusLine(false), table.match->statusLine(false));
}

TEST(MatchState, MalformedStatesAreRefusedWithOneLineAndTheMatchKeptAsItWas)
{
    const sf::Context context;
    CoutCapture quiet;
    MatchTable table;
    table.start(MatchMode::VersusBot, Side::First, std::make_unique<EightBallRules>());
    table.lineUpTouch(9);
    table.shoot(MatchTable::kTouchCharge);
    const std::string eightBall = table.match->saveState();
    const Match race(*table.game, MatchMode::VersusBot, Side::First);
    const std::string raceText = race.saveState();
    const std::size_t rulesStart = eightBall.find("eight-ball");
    ASSERT_NE(rulesStart, std::string::npos);
    // Ends with the space before the rules' name, so cases can append a rules text directly; the
    // case without rules cuts that space off.
    const std::string matchPart = eightBall.substr(0, rulesStart);

    struct Case
    {
        const char* name;
        std::string text;
        const char* saying;
    };
    // In the breaker case substr(7) drops "match " and the breaker's digit, so that 2 takes its
    // place. The timer case cuts 17 characters, 16 hex digits and a space, and puts in the bit
    // pattern of a NaN double. %zz is not hexadecimal, while %41 stands for the plain letter A,
    // which has to be written unescaped.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "garbage", "expected 'match'"},
        {"another game's rules", raceText, "expected 'eight-ball'"},
        {"no rules", matchPart.substr(0, matchPart.size() - 1), "rules' state"},
        {"a side that is none", "match 2" + eightBall.substr(7), "breaker: 2 is outside 0 to 1"},
        {"a winner while it goes on",
         matchPart.substr(0, 0) + "match 0 1 0 2 1 0 0 0 1 1 0 1 "
                                  "0000 2 0000000000000000 "
                                  "0000000000000000 eight-ball -1 "
                                  "0000 0 0 \"\" 0 0 \"\" 0",
         "no winner"},
        {"a bad escape", matchPart + "eight-ball -1 0000 0 0 \"a%zz\" 0 0 \"\" 0", "escape"},
        {"a needless escape", matchPart + "eight-ball -1 0000 0 0 \"%41\" 0 0 \"\" 0",
         "needs no escape"},
        {"an unquoted text", matchPart + "eight-ball -1 0000 0 0 foul 0 0 \"\" 0", "double quotes"},
        {"a word too many", eightBall + " 1", "unexpected words"},
        {"a timer not a number",
         matchPart.substr(0, matchPart.size() - 17) +
             "7ff8000000000000 eight-ball -1 0000 0 0 \"\" 0 0 \"\" 0",
         "not a finite number"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string before = table.match->saveState();
        const std::string error = table.match->restoreState(c.text);
        // An accepted state gives an empty error, in which none of the sayings is found, so this
        // check also catches a text that was wrongly let in.
        EXPECT_NE(error.find(c.saying), std::string::npos) << error;
        EXPECT_TRUE(isOnePrintableLine(error)) << error;
        EXPECT_EQ(table.match->saveState(), before);
    }
    EXPECT_EQ(table.match->restoreState(eightBall), "");
}
