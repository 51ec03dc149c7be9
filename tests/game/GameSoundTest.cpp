#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"
#include "support/RecordingSink.hpp"
#include "support/SoakDriver.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kStep = kUpdateInterval;
constexpr float kCueBallStartX = -2.75f;
/// Updates with Space held that charge a full-power shot.
constexpr long kFullCharge = 101;

/// One update as main makes it, with no key held but (maybe) Space.
void tick(GameManager& game, bool spaceHeld)
{
    UpdateInput input;
    input.seconds = kStep;
    input.spaceHeld = spaceHeld;
    game.play(input);
}

int countOf(const RecordingSink& sink, SoundKind kind)
{
    return static_cast<int>(std::count_if(sink.played.begin(), sink.played.end(),
                                          [kind](const RecordingSink::Played& sound)
                                          { return sound.kind == kind; }));
}

/// The cue strike of a shot charged for `chargeUpdates` updates: what the release update
/// played, after checking that nothing played before it.
std::vector<RecordingSink::Played> strikeAfterCharging(int chargeUpdates)
{
    const CoutCapture quiet;
    GameManager game;
    RecordingSink sink;
    game.attachSound(&sink);
    for (int i = 0; i < 5; ++i)
        tick(game, false);
    for (int i = 0; i < chargeUpdates; ++i)
        tick(game, true);
    EXPECT_TRUE(sink.played.empty()) << "heard before the release";
    tick(game, false);
    return sink.played;
}

/// Game managers load a texture, so these tests need a display. The context keeps the display
/// connection open for the whole test, so the X server does not reset between two games.
class GameSound : public ::testing::Test
{
protected:
    sf::Context context;
};
} // namespace

TEST_F(GameSound, TheCueStrikeIsHeardOnceWhenTheShotFiresAndLouderForMoreCharge)
{
    const std::vector<RecordingSink::Played> soft = strikeAfterCharging(10);
    const std::vector<RecordingSink::Played> hard = strikeAfterCharging(80);

    ASSERT_EQ(soft.size(), 1u);
    ASSERT_EQ(hard.size(), 1u);
    EXPECT_EQ(soft[0].kind, SoundKind::CueStrike);
    EXPECT_EQ(hard[0].kind, SoundKind::CueStrike);
    EXPECT_GT(hard[0].volume, soft[0].volume);
    EXPECT_GT(soft[0].volume, 0.0f);
    EXPECT_LE(hard[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(soft[0].x, kCueBallStartX);
}

TEST_F(GameSound, ReleasingSpaceWhileTheCueBallMovesStrikesNothing)
{
    const CoutCapture quiet;
    GameManager game;
    RecordingSink sink;
    game.attachSound(&sink);
    for (int i = 0; i < 30; ++i)
        tick(game, true);
    tick(game, false);
    ASSERT_EQ(countOf(sink, SoundKind::CueStrike), 1);

    // Space tapped while the ball rolls: the charge is frozen and no shot fires.
    tick(game, true);
    tick(game, false);
    ASSERT_FALSE(game.whiteBall().isAtRest());
    EXPECT_EQ(countOf(sink, SoundKind::CueStrike), 1);
}

TEST_F(GameSound, TheTableAtRestIsSilentWhileItsMechanismsTurn)
{
    const CoutCapture quiet;
    GameManager game;
    RecordingSink sink;
    game.attachSound(&sink);
    const float spinnerAngle = game.spinner1().movingBody->GetAngle();
    for (int i = 0; i < 600; ++i)
        tick(game, false);

    EXPECT_GT(std::abs(game.spinner1().movingBody->GetAngle() - spinnerAngle), 1.0f)
        << "the spinners did not turn";
    EXPECT_TRUE(sink.played.empty()) << sink.played.size() << " sounds at rest";
}

namespace
{
/// What a seeded game printed and the hash of its state after every update.
struct Playthrough
{
    std::vector<std::uint64_t> hashes;
    std::string printed;
    long shots = 0;
};

Playthrough play(SoundSink* sink, long updates)
{
    Playthrough run;
    const CoutCapture out;
    GameManager game;
    game.attachSound(sink);
    SoakDriver driver(game, 12);
    // A full-power break first, then seeded random play.
    SoakControls controls;
    controls.spaceHeld = true;
    for (long update = 0; update < updates; ++update)
    {
        if (update <= kFullCharge)
        {
            controls.spaceHeld = update < kFullCharge;
            driver.play(controls);
        }
        else
            driver.step();
        run.hashes.push_back(stateHash(captureState(game)));
    }
    run.printed = out.text();
    run.shots = driver.shotsFired();
    return run;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST_F(GameSound, AGameHeardPlaysAndPrintsExactlyAsTheSameGameUnheard)
{
    constexpr long kUpdates = 4000;
    const Playthrough unheard = play(nullptr, kUpdates);
    RecordingSink sink;
    const Playthrough heard = play(&sink, kUpdates);

    ASSERT_EQ(heard.hashes.size(), unheard.hashes.size());
    const auto parted =
        std::mismatch(heard.hashes.begin(), heard.hashes.end(), unheard.hashes.begin());
    EXPECT_EQ(parted.first, heard.hashes.end())
        << "the games part after update " << (parted.first - heard.hashes.begin()) + 1;
    EXPECT_EQ(heard.printed, unheard.printed);

    // What was heard matches what happened: a strike per shot, a drop per pocketing (each is
    // printed when the contact with the pocket begins and again when it ends), and the impacts
    // of a game of many shots.
    ASSERT_GE(heard.shots, 5);
    EXPECT_EQ(countOf(sink, SoundKind::CueStrike), heard.shots);
    const int pocketLines = occurrences(heard.printed, "\npocket sensor handling, pocketed ");
    ASSERT_GT(pocketLines, 0);
    EXPECT_EQ(countOf(sink, SoundKind::BallDrop) + countOf(sink, SoundKind::CubeDrop),
              (pocketLines + 1) / 2);
    EXPECT_GE(countOf(sink, SoundKind::BallClick), 20);
    EXPECT_GE(countOf(sink, SoundKind::Cushion), 20);
    std::map<SoundKind, float> loudest;
    for (const RecordingSink::Played& sound : sink.played)
    {
        ASSERT_GT(sound.volume, 0.0f);
        ASSERT_LE(sound.volume, 1.0f);
        ASSERT_GE(sound.x, -4.2f);
        ASSERT_LE(sound.x, 4.2f);
        loudest[sound.kind] = std::max(loudest[sound.kind], sound.volume);
    }
    EXPECT_GT(loudest[SoundKind::BallClick], 0.5f) << "no hard impact among the balls";
}
