#include "game/TableState.hpp"

#include "game/GameManager.hpp"
#include "game/ShotTiming.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// Updates of play after which the tables below are saved: at the start, as the break is
/// fired, while its balls roll, with the cube on the trapdoors' trigger, and at rest.
constexpr int kSavePoints[] = {0, 101, 102, 250, 455, 840};
constexpr int kScriptLength = 1100;
/// An update of the script at which the table has come to rest before the second shot.
constexpr int kAtRest = 840;

/// The same controls for every game, by update: a break at full charge along the table through
/// the spinners' trigger; once it has run, the cube driven up over that trigger onto the
/// trapdoors' and back while the aim turns; then a second shot.
UpdateInput scripted(int update)
{
    UpdateInput input;
    input.seconds = kUpdateInterval;
    input.spaceHeld = update < kFullChargeUpdates || (update >= 850 && update < 890);
    if (update >= 300 && update < 460)
        input.move.Set(0.0f, -kCubeSpeed);
    else if (update >= 460 && update < 560)
        input.move.Set(0.0f, kCubeSpeed);
    if (update >= 300 && update < 350)
        input.rotation = kCubeTurnSpeed;
    if (update >= 470 && update < 540)
        input.aimDelta = kAimStep;
    return input;
}

std::unique_ptr<GameManager> freshGame()
{
    CoutCapture quiet;
    return std::make_unique<GameManager>();
}

/// Plays the scripted updates from `first` up to (not including) `last`; returns the console.
std::vector<std::string> playScript(GameManager& game, int first, int last)
{
    CoutCapture console;
    for (int update = first; update < last; ++update)
        game.play(scripted(update));
    return console.lines();
}

std::unique_ptr<GameManager> restored(const std::string& text)
{
    auto game = freshGame();
    const std::string error = restoreTable(*game, text);
    EXPECT_EQ(error, "");
    return game;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

bool isOnePrintableLine(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

/// The largest distance between the same body's centre in two games, metres.
float largestDrift(const GameManager& first, const GameManager& second)
{
    float largest = 0.0f;
    const b2Body* b = second.world()->GetBodyList();
    for (const b2Body* a = first.world()->GetBodyList(); a != nullptr && b != nullptr;
         a = a->GetNext(), b = b->GetNext())
        largest = std::max(largest, (a->GetPosition() - b->GetPosition()).Length());
    return largest;
}
} // namespace

TEST(TableState, ARestoredTableSavesAsTheTextItCameFrom)
{
    const sf::Context context;
    const auto original = freshGame();
    int played = 0;
    for (const int savePoint : kSavePoints)
    {
        playScript(*original, played, savePoint);
        played = savePoint;
        SCOPED_TRACE("saved after update " + std::to_string(savePoint));
        const std::string text = saveTable(*original);
        EXPECT_LE(text.size(), kLongestTableText);
        EXPECT_TRUE(isOnePrintableLine(text));
        const auto copy = restored(text);
        EXPECT_EQ(saveTable(*copy), text);
        EXPECT_EQ(copy->pocketedCount(), original->pocketedCount());
        EXPECT_EQ(copy->shotsFired(), original->shotsFired());
        // A fresh game shows no score until its first update.
        if (savePoint > 0)
        {
            EXPECT_EQ(copy->hud().scoreText().getString(), original->hud().scoreText().getString());
        }
        EXPECT_EQ(copy->whiteBall().getPosition(), original->whiteBall().getPosition());
        EXPECT_EQ(copy->spinner1().secondArm.getRotation(),
                  original->spinner1().secondArm.getRotation());
    }
    // The script reached what the text must carry: a shot and pocketed balls.
    EXPECT_EQ(original->shotsFired(), 1);
    EXPECT_GT(original->pocketedCount(), 0);
}

TEST(TableState, TwoGamesRestoredFromOneTextPlayOnBitForBit)
{
    const sf::Context context;
    const auto original = freshGame();
    constexpr int kSaved = 150;
    playScript(*original, 0, kSaved);
    const std::string text = saveTable(*original);
    const int pocketedWhenSaved = original->pocketedCount();
    const auto first = restored(text);
    const auto second = restored(text);

    bool trapdoorOpened = false;
    bool spinnerReversed = false;
    const float spinnerSpeed = first->spinner1().revoluteJoint()->GetMotorSpeed();
    for (int update = kSaved; update < kScriptLength; ++update)
    {
        const std::vector<std::string> firstLines = playScript(*first, update, update + 1);
        const std::vector<std::string> secondLines = playScript(*second, update, update + 1);
        ASSERT_EQ(saveTable(*first), saveTable(*second)) << "after update " << update + 1;
        ASSERT_EQ(firstLines, secondLines) << "after update " << update + 1;
        trapdoorOpened = trapdoorOpened || !first->trapdoor1().closing;
        spinnerReversed =
            spinnerReversed || first->spinner1().revoluteJoint()->GetMotorSpeed() != spinnerSpeed;
    }
    // Balls met, went down, and the mechanisms moved on the way.
    EXPECT_GT(first->pocketedCount(), pocketedWhenSaved);
    EXPECT_EQ(first->shotsFired(), 2);
    EXPECT_TRUE(trapdoorOpened);
    EXPECT_TRUE(spinnerReversed);
    EXPECT_NE(saveTable(*first), text);
    EXPECT_EQ(stateHash(saveTable(*first)), stateHash(saveTable(*second)));
    EXPECT_NE(stateHash(saveTable(*first)), stateHash(text));
}

TEST(TableState, ARestoredTableStaysCloseToTheOneSaved)
{
    // Box2D's contacts and joint impulses start afresh in a restored world: the spinners' arms
    // lag by a few microradians at once. Saved at rest, the table plays the next shot to the
    // same places (measured: no ball, cube or mechanism body more than 0.1 micrometre apart,
    // 260 updates on). Saved while the break's balls roll, the two part by rounding and the
    // next collisions spread it (measured: under a micrometre after 10 updates, 7 cm 950
    // updates on; saved a little later, 4.5 mm after 10 updates and whole balls later on).
    struct Case
    {
        int saved;
        /// Updates after the restore that stay within kClose.
        int closeFor;
    };
    const Case cases[] = {{kAtRest, kScriptLength - kAtRest}, {150, 10}};
    constexpr float kClose = 1.0e-4f;

    const sf::Context context;
    for (const Case& c : cases)
    {
        SCOPED_TRACE("saved after update " + std::to_string(c.saved));
        const auto original = freshGame();
        playScript(*original, 0, c.saved);
        const auto copy = restored(saveTable(*original));
        for (int update = c.saved; update < c.saved + c.closeFor; ++update)
        {
            playScript(*original, update, update + 1);
            playScript(*copy, update, update + 1);
            ASSERT_LT(largestDrift(*original, *copy), kClose) << "after update " << update + 1;
        }
    }

    // Saved at rest, the next shot is judged alike.
    const auto original = freshGame();
    playScript(*original, 0, kAtRest);
    ASSERT_TRUE(original->isTableAtRest());
    const auto copy = restored(saveTable(*original));
    playScript(*original, kAtRest, kScriptLength);
    playScript(*copy, kAtRest, kScriptLength);
    ASSERT_EQ(original->shotsFired(), 2);
    EXPECT_EQ(copy->shotsFired(), 2);
    EXPECT_EQ(copy->pocketedBalls(), original->pocketedBalls());
    EXPECT_EQ(copy->cueBallPocketings(), original->cueBallPocketings());
    EXPECT_EQ(copy->firstContactSinceShot(2), original->firstContactSinceShot(2));
    EXPECT_FALSE(original->firstContactSinceShot(2).empty());
}

TEST(TableState, ContactsThatTouchWhenSavedAreNotActedOnAgain)
{
    // The cube stands on the trapdoors' trigger and a ball on the spinners' trigger, and the cue
    // ball rests against a ball behind its aim. The saved game acted on those contacts long ago:
    // the restored one must not open the trapdoors again, turn the spinners round, or take the
    // ball behind for the next shot's first contact.
    const sf::Context context;
    const auto original = freshGame();
    {
        CoutCapture quiet;
        original->cube().placeAt(b2Vec2(0.0f, -2.5f));
        original->balls()[0].placeAt(b2Vec2(0.0f, -1.0f));
        original->whiteBall().placeAt(b2Vec2(-2.0f, 1.0f));
        original->balls()[1].placeAt(b2Vec2(-2.25f, 1.0f));
        for (int update = 0; update < 120; ++update)
            original->play(UpdateInput{kUpdateInterval});
    }
    ASSERT_FALSE(original->trapdoor1().closing);
    const std::string text = saveTable(*original);
    const auto copy = restored(text);

    UpdateInput space{kUpdateInterval};
    space.spaceHeld = true;
    for (int update = 0; update < 60; ++update)
    {
        UpdateInput input = update < 20 ? space : UpdateInput{kUpdateInterval};
        CoutCapture originalConsole;
        original->play(input);
        const std::vector<std::string> originalLines = originalConsole.lines();
        CoutCapture copyConsole;
        copy->play(input);
        ASSERT_EQ(copyConsole.lines(), originalLines) << "update " << update + 1;
        ASSERT_EQ(copy->trapdoor1().updateCount, original->trapdoor1().updateCount);
        ASSERT_EQ(copy->spinner1().revoluteJoint()->GetMotorSpeed(),
                  original->spinner1().revoluteJoint()->GetMotorSpeed());
    }
    ASSERT_EQ(original->shotsFired(), 1);
    EXPECT_EQ(copy->firstContactSinceShot(1), original->firstContactSinceShot(1));
    EXPECT_FALSE(copy->firstContactSinceShot(1).contains(original->balls()[1].number));
}

TEST(TableState, MalformedTextsAreRefusedWithOneLineAndTheGameKeptAsItWas)
{
    const sf::Context context;
    const auto played = freshGame();
    playScript(*played, 0, 180);
    const std::string text = saveTable(*played);
    const std::vector<std::string> words = wordsOf(text);

    // The first fixed body and the first moving one in the world's order, by the word where
    // each body's values start.
    std::size_t fixedWord = 0;
    std::size_t movingWord = 0;
    std::size_t index = 0;
    for (const b2Body* body = played->world()->GetBodyList(); body != nullptr;
         body = body->GetNext(), ++index)
    {
        std::size_t& found = body->GetType() == b2_staticBody ? fixedWord : movingWord;
        if (found == 0)
            found = 4 + 8 * index;
    }
    ASSERT_NE(fixedWord, 0u);
    ASSERT_NE(movingWord, 0u);
    const auto with = [&words](std::size_t at, const std::string& word)
    {
        std::vector<std::string> changed = words;
        changed.at(at) = word;
        return joined(changed);
    };
    const auto withBodyCount = [&words](int count)
    {
        std::vector<std::string> changed = words;
        changed.at(3) = std::to_string(count);
        return joined(changed);
    };

    struct Case
    {
        const char* name;
        std::string text;
        const char* saying;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "hello there", "expected 'table'"},
        {"cut in half", text.substr(0, text.find(' ', text.size() / 2)), "ends where"},
        {"cut in a word", text.substr(0, text.find(' ', text.size() / 2) - 1), "word "},
        {"cut one word short", text.substr(0, text.rfind(' ')), "ends where 'end'"},
        {"a word too many", text + " 7", "unexpected words"},
        {"another version", with(1, "2"), "version 2"},
        {"a bad number", with(movingWord, "zz3f0000"), "hexadecimal"},
        {"a number too short", with(movingWord, "3f80"), "hexadecimal"},
        {"not a number", with(movingWord + 2, "7fc00000"), "not a finite number"},
        {"a bad flag", with(movingWord + 6, "2"), "expected 0 or 1"},
        {"too many bodies", withBodyCount(40), "40 bodies, the table 39"},
        {"too few bodies", withBodyCount(38), "38 bodies, the table 39"},
        {"a fixed body moved", with(fixedWord, "40000000"), "is fixed"},
        {"a sleeping body moving", with(movingWord + 6, "0"), "asleep but moving"},
        {"a negative resting time", with(movingWord + 7, "bf800000"), "negative time"},
        {"a body far away", with(movingWord, "7f000000"), "too far"},
        {"two spaces", with(0, "table "), "single spaces"},
        {"a newline", text + "\n", "not printable"},
        {"a byte beyond ASCII", "table \xc3\xa9", "not printable"},
        {"far too long", std::string(kLongestTableText + 1, 'x'), "more than 65000"},
    };

    const auto fresh = freshGame();
    const std::string freshText = saveTable(*fresh);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto game = freshGame();
        const std::string error = restoreTable(*game, c.text);
        EXPECT_NE(error.find(c.saying), std::string::npos) << error;
        EXPECT_TRUE(isOnePrintableLine(error)) << error;
        EXPECT_EQ(saveTable(*game), freshText);
    }
    // The moving body's values above are those it really had: awake and moving.
    ASSERT_EQ(words.at(movingWord + 6), "1");

    // A game that has played an update has contacts a restore cannot undo.
    const std::string error = restoreTable(*played, text);
    EXPECT_NE(error.find("has been played"), std::string::npos) << error;
}
