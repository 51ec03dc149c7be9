#include "app/PlayOptions.hpp"
#include "app/ReplayFile.hpp"
#include "app/Session.hpp"
#include "game/GameManager.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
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

TEST(SessionPacing, AResumedSessionCountsNoneOfThePauseInItsNextUpdateNorInItsRecording)
{
    // The keys' updates take the whole time since the last one: a pause that is not taken out
    // would come back as one update of at least its length. A busy machine may stretch any
    // update a little, never by most of a pause.
    const TemporaryDirectory folder;
    const std::string recorded = folder.path("paused.txt");
    const std::chrono::milliseconds pauseLength(600);
    constexpr float kLessThanThePause = 0.3f;
    std::size_t playedBefore = 0;
    {
        PlayOptions options;
        options.recording = std::make_unique<ReplayWriter>(recorded);
        PacedSession paced(std::move(options), Pacing::WaitForUpdates);
        for (int pass = 0; pass < 10; ++pass)
            playedBefore += paced.session.runOnce() ? 1 : 0;
        std::this_thread::sleep_for(pauseLength);
        paced.session.resume();
        std::optional<UpdateInput> update;
        while (!(update = paced.session.runOnce()))
        {
        }
        EXPECT_LT(update->seconds, kLessThanThePause);

        // The same wait without resume() is one long update: the measure above can fail.
        std::this_thread::sleep_for(pauseLength);
        EXPECT_GT(paced.session.runOnce()->seconds, 0.55f);
        ASSERT_TRUE(paced.session.finish());
    }
    const ReplayReading reading = readReplay(recorded);
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    ASSERT_EQ(reading.updates.size(), playedBefore + 2);
    EXPECT_LT(reading.updates[playedBefore].seconds, kLessThanThePause);
    EXPECT_GT(reading.updates.back().seconds, 0.55f);
}
