#include "bot/Bot.hpp"

#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kSeed = 1;
/// Several times what the bot needs: this guards against a bot that stops clearing the table,
/// it does not measure how well it plays.
constexpr int kGenerousShots = 150;
/// Enough of a game for the replay to cover turning, charging, shots and the cube's drive.
constexpr int kReplayedShots = 6;
constexpr float kUpdateSeconds = 1.0f / 60.0f;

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
    for (const b2Body* body = game.world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        for (float value : {position.x, position.y, body->GetAngle(), velocity.x, velocity.y,
                            body->GetAngularVelocity()})
            state.push_back(bitsOf(value));
        state.push_back(body->IsAwake() ? 1u : 0u);
    }
    for (const DynamicPolygon& ball : game.balls)
        state.push_back(ball.pocketed ? 1u : 0u);
    state.push_back(bitsOf(game.whiteBall.getAimAngle()));
    state.push_back(bitsOf(game.charge));
    state.push_back(static_cast<std::uint32_t>(game.pocketedCount));
    return state;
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
    EXPECT_EQ(game.pocketedCount, static_cast<int>(game.balls.size()));
    EXPECT_LE(report.shots, kGenerousShots);
}

TEST_F(TableClearingBot, LeavesATableThatItsControlsAloneReproduce)
{
    // Had the bot moved a body or set a value itself, replaying only its controls on a fresh
    // game would come out differently.
    GameManager played;
    std::vector<Controls> controls;
    BotLimits limits;
    limits.mostShots = kReplayedShots;
    Bot bot(kSeed, limits);
    const BotReport report = playWithBot(
        played, bot, [&controls](const Controls& update) { controls.push_back(update); });
    ASSERT_EQ(report.shots, kReplayedShots);
    ASSERT_EQ(static_cast<long>(controls.size()), report.updates);

    GameManager replayed;
    for (const Controls& update : controls)
    {
        replayed.chargeShot(update.spaceHeld);
        replayed.applyControls(update.move(), update.rotation(), update.aimDelta());
        replayed.update(kUpdateSeconds);
    }

    EXPECT_EQ(snapshot(played), snapshot(replayed));
}
