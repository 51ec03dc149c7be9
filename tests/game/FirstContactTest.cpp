#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{
/// Updates enough for any of these shots to run its course.
constexpr int kShotUpdates = 600;
/// How far two balls put against each other overlap, metres.
constexpr float kOverlap = 0.002f;
/// Updates for the engine to find the contacts of balls put in place.
constexpr int kSettleUpdates = 2;
} // namespace

TEST(FirstContact, IsTheFirstNumberedBallTheCueBallTouchesFromAShotOn)
{
    const struct
    {
        const char* name;
        /// Ball put in open table with the cue ball aimed straight at it; 0 for none.
        int struck;
        /// Ball put just behind the struck one, in the line of the shot; 0 for none.
        int behind;
        /// Ball put on the pocket lip for a pot; 0 for none.
        int potted;
        /// Ball put against the cue ball, behind it; 0 for none.
        int restingBehind;
        /// Whether the cue ball is put against the struck ball, to be shot into it.
        bool restingOnStruck;
        int charge;
        BallSet expected;
    } cases[] = {
        {"a soft shot at a ball", 11, 0, 0, 0, false, MatchTable::kTouchCharge, BallSet::of(11)},
        {"a hard shot through a ball into another", 2, 14, 0, 0, false, 60, BallSet::of(2)},
        {"a pot", 0, 0, 5, 0, false, MatchTable::kCleanCharge, BallSet::of(5)},
        {"a shot that reaches nothing", 0, 0, 0, 0, false, MatchTable::kSoftCharge, BallSet()},
        {"a shot away from a ball the cue ball rests against", 11, 0, 0, 6, false,
         MatchTable::kTouchCharge, BallSet::of(11)},
        {"a shot into a ball the cue ball rests against", 11, 0, 0, 0, true,
         MatchTable::kTouchCharge, BallSet::of(11)},
    };
    const sf::Context context;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CoutCapture quiet;
        MatchTable table;
        if (c.struck != 0)
            table.lineUpTouch(c.struck);
        if (c.behind != 0)
        {
            table.ball(c.behind).placeAt(MatchTable::kTouchSpot +
                                         b2Vec2(2.0f * MatchTable::kContactDistance, 0.0f));
            table.tick();
        }
        if (c.potted != 0)
            table.lineUpPot(c.potted, MatchTable::kCleanCut);
        // Resting against each other: closer than two radii by less than the engine's slop, so
        // that their contact touches and nothing pushes them apart.
        const b2Vec2 resting(MatchTable::kBallsApart - kOverlap, 0.0f);
        if (c.restingOnStruck)
            table.game->whiteBall().placeAt(MatchTable::kTouchSpot - resting);
        if (c.restingBehind != 0)
            table.ball(c.restingBehind)
                .placeAt(table.game->whiteBall().body->GetPosition() - resting);
        for (int i = 0; i < kSettleUpdates; ++i)
            table.tick();
        if (c.struck == 0 && c.potted == 0)
            table.game->whiteBall().aimAngle = 3.14159265f;

        UpdateInput space;
        space.spaceHeld = true;
        for (int i = 0; i < c.charge; ++i)
            table.tick(space);
        table.tick();
        ASSERT_EQ(table.game->shotsFired(), 1);
        for (int i = 0; i < kShotUpdates; ++i)
            table.tick();
        EXPECT_EQ(table.game->firstContactSinceShot(1), c.expected);
        if (c.behind != 0)
        {
            EXPECT_NE(table.ball(c.behind).body->GetPosition().x,
                      MatchTable::kTouchSpot.x + 2.0f * MatchTable::kContactDistance)
                << "the second ball was struck too";
        }
        if (c.potted != 0)
        {
            EXPECT_EQ(table.game->ballsPocketedSinceShot(1), BallSet::of(c.potted));
        }
    }
}
