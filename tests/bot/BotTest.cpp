#include "bot/Bot.hpp"

#include "bot/AimDial.hpp"
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace
{
constexpr std::uint32_t kSeed = 1;
/// Several times what the bot needs: this guards against a bot that stops clearing the table,
/// it does not measure how well it plays.
constexpr int kGenerousShots = 150;
/// Enough of a game for the replay to cover turning, charging, shots and the cube's drive.
constexpr int kReplayedShots = 6;
constexpr float kUpdateSeconds = kUpdateInterval;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Every body's place and velocities and every value a shot changes, as raw bits.
std::vector<std::uint32_t> snapshot(const GameManager& game)
{
    std::vector<std::uint32_t> state;
    for (const b2Body* body = game.world()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        for (float value : {position.x, position.y, body->GetAngle(), velocity.x, velocity.y,
                            body->GetAngularVelocity()})
            state.push_back(bitsOf(value));
        state.push_back(body->IsAwake() ? 1u : 0u);
    }
    for (const DynamicPolygon& ball : game.balls())
        state.push_back(ball.pocketed ? 1u : 0u);
    state.push_back(bitsOf(game.whiteBall().getAimAngle()));
    state.push_back(bitsOf(game.charge()));
    state.push_back(static_cast<std::uint32_t>(game.pocketedCount()));
    return state;
}

/// Updates come every few milliseconds in a window, not back to back: without a pause, a bot
/// that plans on its worker would spend the update limit on released keys in a slow build.
void waitWhileThinking(const Bot& bot)
{
    if (bot.isThinking())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

/// Game managers load a texture, so these tests need a display. The context keeps the display
/// connection open for the whole test, so the X server does not reset between two games.
class TableClearingBot : public ::testing::Test
{
protected:
    sf::Context context;
    CoutCapture quiet;
};
} // namespace

TEST_F(TableClearingBot, ClearsTheTableWithinAGenerousNumberOfShots)
{
    GameManager game;
    BotLimits limits;
    limits.mostShots = kGenerousShots;
    Bot bot(kSeed, limits);

    const BotReport report = playWithBot(game, bot);

    EXPECT_TRUE(report.cleared);
    EXPECT_EQ(game.pocketedCount(), static_cast<int>(game.balls().size()));
    EXPECT_LE(report.shots, kGenerousShots);
}

TEST_F(TableClearingBot, LeavesATableThatItsControlsAloneReproduceWhereverItPlans)
{
    // Had the bot moved a body or set a value itself, from this thread or its worker, replaying
    // only its controls on a fresh game would come out differently.
    for (Planning planning : {Planning::Inline, Planning::Background})
    {
        SCOPED_TRACE(planning == Planning::Inline ? "inline" : "background");
        GameManager played;
        std::vector<Controls> controls;
        BotLimits limits;
        limits.mostShots = kReplayedShots;
        Bot bot(kSeed, limits, planning);
        const BotReport report = playWithBot(played, bot,
                                             [&](const Controls& update)
                                             {
                                                 controls.push_back(update);
                                                 waitWhileThinking(bot);
                                             });
        ASSERT_EQ(report.shots, kReplayedShots);
        ASSERT_EQ(static_cast<long>(controls.size()), report.updates);

        GameManager replayed;
        for (const Controls& update : controls)
        {
            replayed.play(update.input(kUpdateSeconds));
        }

        EXPECT_EQ(snapshot(played), snapshot(replayed));
    }
}

TEST_F(TableClearingBot, PlansTheSameShotInTheBackgroundWhileTheUpdatesGoOnWithNoKeyHeld)
{
    // Both bots see the same table when they come to plan, so they must choose the same shot;
    // the one planning on its worker keeps answering meanwhile, with every key released.
    std::optional<ShotPlan> planned[2];
    long updatesBeforePlaying[2] = {0, 0};
    int thinkingUpdates = 0;
    const Planning plannings[2] = {Planning::Inline, Planning::Background};
    for (int i = 0; i < 2; ++i)
    {
        GameManager game;
        Bot bot(kSeed, BotLimits{}, plannings[i]);
        bot.onPlan = [&planned, i](const TableView&, const ShotPlan& plan) { planned[i] = plan; };
        while (!planned[i] && updatesBeforePlaying[i] < 100000)
        {
            const std::optional<Controls> controls = bot.next(game);
            ASSERT_TRUE(controls);
            if (bot.isThinking())
            {
                ++thinkingUpdates;
                EXPECT_FALSE(controls->spaceHeld);
                EXPECT_EQ(controls->moveX, KeyPair::Neither);
                EXPECT_EQ(controls->moveY, KeyPair::Neither);
                EXPECT_EQ(controls->turnCube, KeyPair::Neither);
                EXPECT_EQ(controls->turnAim, KeyPair::Neither);
                EXPECT_EQ(controls->dragAim, 0.0f);
            }
            else if (planned[i])
                break;
            game.play(controls->input(kUpdateSeconds));
            ++updatesBeforePlaying[i];
            waitWhileThinking(bot);
        }
        ASSERT_TRUE(planned[i]);
    }

    EXPECT_GT(thinkingUpdates, 0);
    EXPECT_EQ(updatesBeforePlaying[1], updatesBeforePlaying[0] + thinkingUpdates);
    EXPECT_EQ(planned[1]->kind, planned[0]->kind);
    EXPECT_EQ(planned[1]->target, planned[0]->target);
    EXPECT_EQ(planned[1]->aimSteps, planned[0]->aimSteps);
    EXPECT_EQ(planned[1]->waitUpdates, planned[0]->waitUpdates);
    EXPECT_EQ(planned[1]->chargeUpdates, planned[0]->chargeUpdates);
}

TEST_F(TableClearingBot, PlaysOneVisitAtATimeWhenAskedAndWaitsBetweenThem)
{
    GameManager game;
    Bot bot(kSeed);
    UpdateInput released;
    released.seconds = kUpdateSeconds;
    for (int visit = 1; visit <= 3; ++visit)
    {
        SCOPED_TRACE(visit);
        bot.playOneVisit();
        long updates = 0;
        while (const std::optional<Controls> controls = bot.next(game))
        {
            ASSERT_LT(++updates, 100000);
            ASSERT_EQ(game.shotsFired(), visit - 1) << "no second shot within one visit";
            game.play(controls->input(kUpdateSeconds));
        }
        EXPECT_TRUE(bot.isVisitOver());
        EXPECT_EQ(game.shotsFired(), visit);

        // Between visits it answers nothing, however long the table takes to come to rest.
        for (int i = 0; i < 2000 && !game.isTableAtRest(); ++i)
        {
            game.play(released);
            EXPECT_FALSE(bot.next(game));
        }
        EXPECT_EQ(game.shotsFired(), visit);
    }
    EXPECT_EQ(bot.report().shots, 3);
}

TEST_F(TableClearingBot, DragsTheAimToEachPlannedShotInAFewUpdatesAndHoldsItThereToTheShot)
{
    // The aim each plan means, the updates that turn the aim after it, and the aim when Space is
    // first held, for the first few shots of a game.
    GameManager game;
    BotLimits limits;
    limits.mostShots = kReplayedShots;
    Bot bot(kSeed, limits);
    std::optional<float> meant;
    int turning = 0;
    int dragUpdates = 0;
    int shots = 0;
    float longestTurn = 0.0f;
    bot.onPlan = [&](const TableView& view, const ShotPlan& plan)
    {
        meant = AimDial(view.aimAngle, std::abs(plan.aimSteps)).aimAfter(plan.aimSteps);
        longestTurn = std::max(longestTurn, std::fabs(wrapAngle(*meant - view.aimAngle)));
        dragUpdates = plan.turnUpdates();
        turning = 0;
    };
    const BotReport report = playWithBot(
        game, bot,
        [&](const Controls& update)
        {
            EXPECT_EQ(update.turnAim, KeyPair::Neither) << "the bot drags, it holds no arrow key";
            ASSERT_TRUE(std::isfinite(update.dragAim));
            ASSERT_LE(std::fabs(update.dragAim), 3.14159265f);
            if (update.dragAim != 0.0f)
            {
                ASSERT_TRUE(meant) << "a turn before any plan";
                ++turning;
            }
            if (update.spaceHeld && meant)
            {
                SCOPED_TRACE(shots);
                const float aim = game.whiteBall().getAimAngle();
                EXPECT_NEAR(wrapAngle(aim - *meant), 0.0f, 1e-5f);
                EXPECT_EQ(turning, dragUpdates);
                EXPECT_LE(turning, 14) << "a half turn takes a quick drag, not 126 key steps";
                meant.reset();
                ++shots;
            }
        });
    EXPECT_EQ(report.shots, kReplayedShots);
    EXPECT_EQ(shots, kReplayedShots);
    // The keys would have taken dozens of updates for the longest of those turns.
    EXPECT_GT(longestTurn, 20.0f * kAimStep);
}

TEST_F(TableClearingBot, ParksTheCubeOnlyWhenThatHelpsItsShot)
{
    // One ball left, straight in line with a corner pocket from the cue ball. Driving the cube
    // onto the trapdoors' trigger first is worth it for the bottom-left pocket, behind the
    // trapdoors, and for a pot whose line the cube stands in; not for a clear pot into another
    // pocket, nor for the opening shot into the rack.
    struct Case
    {
        const char* name;
        bool rackOnly;
        b2Vec2 ball;
        b2Vec2 cue;
        std::optional<b2Vec2> cube;
        bool parks;
    };
    const Case cases[] = {
        {"the break", true, {}, {}, {}, false},
        {"into the top-left pocket", false, {-3.0f, -2.0f}, {-2.2f, -1.2f}, {}, false},
        {"into the trapdoors' pocket", false, {-3.0f, 0.0f}, {-2.2f, -0.8f}, {}, true},
        {"past the cube", false, {-3.0f, -2.0f}, {-1.6f, -0.6f}, b2Vec2(-2.3f, -1.3f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameManager game;
        if (!c.rackOnly)
        {
            for (std::size_t i = 1; i < game.balls().size(); ++i)
            {
                game.balls()[i].takeOutOfPlay();
                game.balls()[i].placeAt(b2Vec2(-3.0f + 0.4f * static_cast<float>(i), 3.0f));
            }
            game.balls()[0].placeAt(c.ball);
            game.whiteBall().placeAt(c.cue);
            if (c.cube)
                game.cube().placeAt(*c.cube);
            // The flaps swing to where they stand shut over the game's first updates.
            UpdateInput released;
            released.seconds = kUpdateSeconds;
            for (int i = 0; i < 120; ++i)
                game.play(released);
        }
        const b2Vec2 cubeStart = game.cube().body->GetPosition();
        Bot bot(kSeed);
        bot.playOneVisit();
        bool drove = false;
        long updates = 0;
        while (const std::optional<Controls> controls = bot.next(game))
        {
            ASSERT_LT(++updates, 20000);
            drove = drove || controls->moveX != KeyPair::Neither ||
                    controls->moveY != KeyPair::Neither || controls->turnCube != KeyPair::Neither;
            game.play(controls->input(kUpdateSeconds));
        }
        ASSERT_EQ(game.shotsFired(), 1);
        EXPECT_EQ(drove, c.parks);
        EXPECT_EQ(b2Distance(game.cube().body->GetPosition(), cubeStart) > 0.5f, c.parks);
        if (c.rackOnly)
            continue;
        UpdateInput released;
        released.seconds = kUpdateSeconds;
        for (int i = 0; i < 1200 && !game.balls()[0].pocketed; ++i)
            game.play(released);
        EXPECT_TRUE(game.balls()[0].pocketed) << "the planned pot goes down";
    }
}
