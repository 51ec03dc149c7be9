#include "bot/Bot.hpp"

#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cstdint>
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
