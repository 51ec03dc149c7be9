/*
 * Plays MatchSource on a real game and checks what the window and the console get from it: who may
 * use the keys, the status line, the printed lines, the news and the start of the next match. A
 * test sets the keys first and then calls step, which asks the source for one update and plays it
 * by the game and then the rules. Later tests put the match inside a ReplaySource and a Recorder
 * and expect the same answers through both. Most matches that are played to the end start with a
 * single ball left, so that one shot decides them.
 */
#include "app/MatchSource.hpp"

#include "app/CommandLine.hpp"
#include "app/PlayOptions.hpp"
#include "app/Recorder.hpp"
#include "app/ReplaySource.hpp"
#include "app/StoryPanel.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "support/CoutCapture.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// An update length as main measures one in steady play: a little over 1/60 s.
constexpr float kStep = 0.017f;
// Bounds the loops that wait for a shot or for the end of a match; the checks after them fail if
// it runs out.
constexpr long kMostUpdates = 20000;
/// A ball on the lip of the top-left pocket, the cue ball lined up to cut it in.
const b2Vec2 kOnThePocketLip(-3.45f, -2.45f);
// The cue ball starts 0.86 from the other ball, 0.42 away in x and 0.75 in y. Position, aim and
// charge make one shot that has to pot, so a change to one calls for new values of the others.
const b2Vec2 kCueBallForTheCut(-3.0304f, -1.6993f);
constexpr float kCutAim = -1.9561945f;
// Updates Space is held for: 20 of kStep, or 0.34 s.
constexpr int kCutCharge = 20;

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// A match played as main plays it, through the source's updates, on a real game.
class MatchPlay : public ::testing::Test
{
protected:
    // Keeps worker threads out of the tests that count updates; the test of background planning
    // uses the default bots instead.
    MatchBots inlineBots() const
    {
        MatchBots bots;
        bots.planning = Planning::Inline;
        return bots;
    }

    /// Plays one update from the source, as main would: the game, then the rules.
    UpdateInput step(ControlSource& play)
    {
        // A source that gives no update fails the test, but the default update is returned, so an
        // empty optional is never read.
        const std::optional<UpdateInput> update = playDueUpdate(play, *game, kStep);
        EXPECT_TRUE(update.has_value());
        return update.value_or(UpdateInput{});
    }

    /// Leaves one ball on the table, on the pocket's lip, and the cue ball lined up to pot it.
    void leaveTheLastBallOnTheLip()
    {
        // Pots all balls but the last, one after another, each pushed from the lip towards the
        // corner. It gets up to 120 updates, about 2 s, to drop, which frees the lip for the next.
        // No match source takes part, so these pots are not scored.
        for (std::size_t i = 0; i + 1 < game->balls().size(); ++i)
        {
            game->balls()[i].body->SetTransform(kOnThePocketLip, 0.0f);
            game->balls()[i].body->SetLinearVelocity(b2Vec2(-2.0f, -2.0f));
            for (int update = 0; update < 120 && !game->balls()[i].pocketed; ++update)
                game->play(UpdateInput{kStep});
        }
        // The last ball is set on the lip without a push, so it waits there for the cue ball.
        game->balls().back().body->SetTransform(kOnThePocketLip, 0.0f);
        game->whiteBall().body->SetTransform(kCueBallForTheCut, 0.0f);
        game->whiteBall().aimAngle = kCutAim;
        game->play(UpdateInput{kStep});
        ASSERT_EQ(game->pocketedCount(), static_cast<int>(game->balls().size()) - 1);
    }

    sf::Context context;
    // Declared before the game, so it already captures what the game prints while it is being
    // made.
    CoutCapture console;
    // Held by pointer so that a test can put a fresh game in its place for the next match.
    std::unique_ptr<GameManager> game = std::make_unique<GameManager>();
    InputState keys;
};
} // namespace

TEST_F(MatchPlay, TheKeysPlayTheirSideUntilItsShotAndDoNothingDuringTheBotsVisit)
{
    MatchSource play(*game, MatchMode::VersusBot, keys, inlineBots());
    EXPECT_TRUE(play.takesKeys());
    keys.press(sf::Keyboard::Left);
    EXPECT_EQ(step(play).aimDelta, -kAimStep);
    keys.release(sf::Keyboard::Left);

    // A soft shot that reaches nothing.
    keys.press(sf::Keyboard::Space);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(step(play).spaceHeld);
    keys.release(sf::Keyboard::Space);
    // The shot goes off in the first update without Space, not while it is held, so this step is
    // needed before the shots are counted.
    step(play);
    ASSERT_EQ(game->shotsFired(), 1);

    // From the shot on, and through the bot's whole visit, the keys give nothing.
    keys.press(sf::Keyboard::W);
    keys.press(sf::Keyboard::E);
    long updates = 0;
    // Stops with the bot's shot, the second of the match. W and E stay down throughout, so each
    // update here could show a key that got through.
    while (game->shotsFired() < 2 && ++updates < kMostUpdates)
    {
        EXPECT_FALSE(play.takesKeys());
        const UpdateInput given = step(play);
        EXPECT_NE(given.rotation, kCubeTurnSpeed) << "the bot never turns the cube";
    }
    ASSERT_EQ(game->shotsFired(), 2) << "the bot takes its shot";
    EXPECT_EQ(play.match().visitNumber(), 2);
    EXPECT_EQ(play.match().sideToPlay(), Side::Second);
    EXPECT_TRUE(contains(console.lines(), "Visit 2: Bot to play"));
    // Compares the 14 characters of the score only, as what follows them depends on what the bot
    // is doing.
    EXPECT_EQ(play.statusLine()->substr(0, 14), "You 0   Bot 0 ");
}

// Takes a match between two players through its whole round: an early Enter, the winning shot, a
// long wait, Enter, and a new match that the other side opens.
TEST_F(MatchPlay, AFinishedMatchWaitsForEnterAndTheNextOneBreaksWithTheOtherSide)
{
    // Comes before the match source is made, so the balls potted here count for nobody and the one
    // left decides the match 1-0.
    leaveTheLastBallOnTheLip();
    MatchSource play(*game, MatchMode::VersusPlayer, keys);
    play.askForNewGame();
    EXPECT_FALSE(play.wantsNewGame()) << "Enter does nothing while the match goes on";

    keys.press(sf::Keyboard::Space);
    for (int i = 0; i < kCutCharge; ++i)
        step(play);
    keys.release(sf::Keyboard::Space);
    for (long i = 0; i < kMostUpdates && !play.match().isOver(); ++i)
        step(play);
    ASSERT_TRUE(play.match().isOver());
    EXPECT_TRUE(contains(console.lines(), "Player 1 wins 1-0"));
    EXPECT_EQ(play.statusLine(),
              "Player 1 1   Player 2 0   - Player 1 wins 1-0, Enter for a new match");
    EXPECT_FALSE(play.takesKeys());

    // Without Enter the finished match stays, however long.
    for (int i = 0; i < 600; ++i)
        EXPECT_FALSE(step(play).spaceHeld);
    // After 600 updates, about 10 s, nothing has asked for a new game: the Enter from the middle
    // of the match was not kept for later.
    EXPECT_FALSE(play.wantsNewGame());
    play.askForNewGame();
    ASSERT_TRUE(play.wantsNewGame());

    // The source was made on the game this destroys, so it is given the new one before it is
    // stepped again.
    game = std::make_unique<GameManager>();
    play.startNewGame(*game);
    EXPECT_FALSE(play.wantsNewGame());
    EXPECT_EQ(play.match().breaker(), Side::Second);
    EXPECT_EQ(play.match().sideToPlay(), Side::Second);
    EXPECT_EQ(play.match().score(Side::First), 0);
    EXPECT_EQ(console.lines().back(), "Visit 1: Player 2 to play");
    EXPECT_TRUE(play.takesKeys());
}

TEST_F(MatchPlay, TwoPlayersNamedOnTheCommandLinePlayUnderTheirNames)
{
    leaveTheLastBallOnTheLip();
    const char* const argv[] = {"velmora", "--versus",      "player", "--name",
                                "Ann",     "--second-name", "Bob"};
    // The 7 counts the program's name as well as the six words after it.
    const CommandLine line = parseCommandLine(7, argv);
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    std::optional<PlayOptions> options = openPlayFiles(line);
    ASSERT_TRUE(options.has_value());
    const std::unique_ptr<ControlSource> play = makeControlSource(std::move(*options), *game, keys);
    EXPECT_EQ(play->statusLine()->substr(0, 13), "Ann 0   Bob 0");

    keys.press(sf::Keyboard::Space);
    for (int i = 0; i < kCutCharge; ++i)
        step(*play);
    keys.release(sf::Keyboard::Space);
    // Here the play is known only as a ControlSource, so the end of the match is read from its
    // status line.
    for (long i = 0; i < kMostUpdates && play->statusLine()->find("wins") == std::string::npos; ++i)
        step(*play);
    EXPECT_TRUE(contains(console.lines(), "Visit 1: Ann to play"));
    EXPECT_TRUE(contains(console.lines(), "Ann wins 1-0"));
    EXPECT_EQ(play->statusLine(), "Ann 1   Bob 0   - Ann wins 1-0, Enter for a new match");
}

TEST_F(MatchPlay, BotsPlanTheirVisitsOnTheirWorkersWhileTheUpdatesGoOnHoldingNoKey)
{
    // As in a window: each bot plans in the background, and updates come every few
    // milliseconds, holding no key while it thinks.
    MatchSource play(*game, MatchMode::BotAgainstBot, keys);
    long thinkingUpdates = 0;
    for (long i = 0; i < kMostUpdates && game->shotsFired() < 3; ++i)
    {
        // Read before the step, which may end the visit and pass the turn to the other side.
        const Side side = play.match().sideToPlay();
        const UpdateInput given = step(play);
        // The bot that answered, which may be a fresh one for a new visit: still thinking once it
        // answered, it gave this update while its worker planned.
        const Bot* bot = play.botOf(side);
        // There may be no bot to ask for this side, so the pointer is checked first.
        if (bot != nullptr && bot->isThinking())
        {
            ++thinkingUpdates;
            EXPECT_FALSE(given.spaceHeld);
            EXPECT_EQ(given.move, b2Vec2(0.0f, 0.0f));
            EXPECT_EQ(given.aimDelta, 0.0f);
            EXPECT_NE(play.statusLine()->find(" is thinking"), std::string::npos);
            // Gives the worker real time to plan; without the pause the loop could use up its
            // updates before a plan is ready.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(game->shotsFired(), 3);
    // Without at least one such update, the checks inside the loop would have passed without
    // running.
    EXPECT_GT(thinkingUpdates, 0);
    EXPECT_GE(play.match().visitNumber(), 3);
}

TEST_F(MatchPlay, ARecordingAndARecorderAroundAMatchPassOnWhatItAnswers)
{
    // The winning shot comes from a recording, and a recorder writes it down again.
    leaveTheLastBallOnTheLip();
    // Twenty updates with Space held and one without it: the same charge and release as the keys
    // give in the tests above.
    std::vector<UpdateInput> shot(kCutCharge, UpdateInput{kStep, true});
    shot.push_back(UpdateInput{kStep});
    auto made = std::make_unique<MatchSource>(*game, MatchMode::VersusPlayer, keys);
    // Taken before the move; it stays valid as long as the chain that then owns the match.
    const MatchSource& play = *made;
    TemporaryDirectory directory;
    // The recorder is outermost, so it sees both the updates from the recording and those the
    // match gives after it.
    Recorder chain(std::make_unique<ReplaySource>(shot, std::move(made)),
                   std::make_unique<ReplayWriter>(
                       directory.path("won.replay"),
                       replayHeader(RecordedMatch{MatchMode::VersusPlayer, BotLevel::Normal})));
    EXPECT_EQ(chain.statusLine(), play.statusLine());
    EXPECT_TRUE(chain.takesKeys());

    // The recording's updates count as the match's own.
    for (long i = 0; i < kMostUpdates && !play.match().isOver(); ++i)
        step(chain);
    ASSERT_TRUE(play.match().isOver());
    EXPECT_EQ(chain.statusLine(),
              "Player 1 1   Player 2 0   - Player 1 wins 1-0, Enter for a new match");
    EXPECT_FALSE(chain.takesKeys());

    EXPECT_FALSE(chain.wantsNewGame());
    chain.askForNewGame();
    ASSERT_TRUE(chain.wantsNewGame());
    game = std::make_unique<GameManager>();
    // Called on the outermost source, it must reach the match inside, where the other side now
    // breaks.
    chain.startNewGame(*game);
    EXPECT_EQ(play.match().breaker(), Side::Second);
    EXPECT_TRUE(chain.takesKeys());
    EXPECT_TRUE(chain.finish());
}

TEST_F(MatchPlay, TheWindowHearsTheMatchThroughARecordingAndARecorderWithTheKeysThatActNow)
{
    leaveTheLastBallOnTheLip();
    std::vector<UpdateInput> shot(kCutCharge, UpdateInput{kStep, true});
    shot.push_back(UpdateInput{kStep});
    MatchBots bots = inlineBots();
    // Index 1 is the second side, the bot's here, as the two questions about levels below confirm.
    bots.levels[1] = BotLevel::Easy;
    auto made = std::make_unique<MatchSource>(*game, MatchMode::VersusBot, keys, bots);
    const MatchSource& play = *made;
    TemporaryDirectory directory;
    Recorder chain(std::make_unique<ReplaySource>(shot, std::move(made)),
                   std::make_unique<ReplayWriter>(
                       directory.path("told.replay"),
                       replayHeader(RecordedMatch{MatchMode::VersusBot, BotLevel::Easy})));
    // Compares addresses: the chain must show the match itself and not a copy, which would fall
    // behind as play goes on.
    ASSERT_EQ(chain.shownMatch(), &play.match());
    EXPECT_EQ(chain.botLevelOf(Side::First), std::nullopt);
    EXPECT_EQ(chain.botLevelOf(Side::Second), BotLevel::Easy);
    EXPECT_EQ(StoryPanel::helpText(chain.shownMatch(), chain.takesKeys(), false),
              "WASD: move the cube, Q/E: turn it\n"
              "Left/Right: aim, Space: hold to charge, release to shoot\nEsc: menu");

    std::vector<std::string> told;
    SeriesScore series;
    for (long i = 0; i < kMostUpdates && !play.match().isOver(); ++i)
    {
        step(chain);
        // Covers the updates between the shot and the end of the match, when the help must not
        // offer keys that do nothing.
        if (!chain.takesKeys() && !play.match().isOver())
        {
            EXPECT_EQ(StoryPanel::helpText(chain.shownMatch(), false, false), "Esc: menu");
        }
        // The news is fetched after every step, yet the list below holds each item once: what has
        // been taken is not handed out again.
        for (const MatchNews& news : chain.takeNews())
        {
            told.push_back(news.text);
            series.count(news);
        }
    }
    ASSERT_TRUE(play.match().isOver());
    EXPECT_EQ(told,
              (std::vector<std::string>{"You break", "Visit 1: You potted 1", "You win 1-0"}));
    // The series score is built from the news alone, so it is right only if the win was told
    // exactly once.
    EXPECT_EQ(series.text(play.match()), "Series: You 1 - 0 Bot");
    EXPECT_EQ(StoryPanel::helpText(chain.shownMatch(), chain.takesKeys(), false),
              "Enter: next match\nEsc: menu");
    EXPECT_TRUE(chain.finish());
}
