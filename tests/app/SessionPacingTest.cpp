#include "app/PlayOptions.hpp"
#include "app/Session.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{
/// Main's session in a window of its own, playing what `options` asks for.
class PacedSession
{
public:
    PacedSession(PlayOptions played, Pacing pacing)
        : window(sf::VideoMode(400, 300), "Velmora"), options(std::move(played)),
          session(
              window, []() { return std::make_unique<GameManager>(); },
              [this](const GameManager& game, const InputState& keys)
              { return makeControlSource(std::move(options), game, keys); },
              pacing)
    {
    }

    sf::RenderWindow window;
    PlayOptions options;
    Session session;
};
} // namespace

TEST(SessionPacing, AWaitingLoopDrawsOneFrameForEachUpdateOfTheUsualLength)
{
    // The keyboard, then the demo.
    for (const bool demo : {false, true})
    {
        PlayOptions options;
        options.demo = demo;
        PacedSession paced(std::move(options), Pacing::WaitForUpdates);
        for (int pass = 1; pass <= 30; ++pass)
        {
            const std::optional<UpdateInput> update = paced.session.runOnce();
            ASSERT_TRUE(update.has_value()) << "pass " << pass << " slept and played nothing";
            EXPECT_GT(update->seconds, kUpdateInterval) << "pass " << pass;
        }
    }
}

TEST(SessionPacing, AWaitingLoopKeepsDrawingWhileALongRecordedUpdateIsDue)
{
    UpdateInput longUpdate;
    longUpdate.seconds = 0.5f;
    PlayOptions options;
    options.replayed = std::vector<UpdateInput>{longUpdate};
    PacedSession paced(std::move(options), Pacing::WaitForUpdates);

    int framesBefore = 0;
    std::optional<UpdateInput> update;
    while (!(update = paced.session.runOnce()))
        ++framesBefore;
    EXPECT_EQ(update->seconds, 0.5f) << "a recorded length plays as it was recorded";
    EXPECT_GE(framesBefore, 3) << "a wait is cut into sleeps of 1/60 s, each followed by a frame";
}
