/*
 * Drives a complete game manager through its public calls and checks the scene it builds, the
 * lines it prints and the state it leaves in the physics world, the texts and the drawn shapes.
 * Most tests share a fixture that builds a new game for each of them; one start-up test builds its
 * own in an empty directory, where the assets cannot be found. Tests set up a situation by writing
 * positions and velocities straight into the Box2D bodies, then make one or more game calls and
 * read the result. Shots need charging calls before the release, and effects that come from
 * contacts appear only after an update has stepped the world.
 */
#include "game/GameManager.hpp"

#include "game/ShotTiming.hpp"
#include "support/CoutCapture.hpp"
#include "support/StartupLines.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr float kStep = kUpdateInterval;

/// A game manager built from the repository root, with its start-up lines captured.
class GameManagerTest : public ::testing::Test
{
protected:
    // The capture ends with the constructor, so the start-up lines are copied out first, and a
    // capture made later in a test holds just what that test's own calls print.
    GameManagerTest()
    {
        CoutCapture capture;
        game = std::make_unique<GameManager>();
        startupLines = capture.lines();
    }

    // Held by pointer so that it can be built inside the constructor's body; a plain member would
    // be built before the capture exists, and its lines would escape.
    std::unique_ptr<GameManager> game;
    std::vector<std::string> startupLines;
};

/// Moves into a fresh empty directory for the lifetime of the object.
class EmptyWorkingDirectory
{
public:
    // The current path is stored in the initialiser list, before the body changes it; read any
    // later, it would name the temporary directory and the destructor could not go back.
    EmptyWorkingDirectory() : previous(std::filesystem::current_path())
    {
        // mkdtemp writes the name it chooses over the six X characters, so this has to be a
        // writable array rather than a pointer to a literal.
        char pattern[] = "/tmp/velmora-empty-XXXXXX";
        directory = mkdtemp(pattern);
        std::filesystem::current_path(directory);
    }
    ~EmptyWorkingDirectory()
    {
        // Leaves the directory before deleting it, so that the process is never left standing in a
        // directory that no longer exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }

private:
    std::filesystem::path previous;
    std::filesystem::path directory;
};

// Works for anything with a body member, which lets balls, walls and sensors go through the same
// check. The result is null for a body that carries no record.
template <class Object> BodyUserData* recordOf(const Object& object)
{
    return userDataOf(object.body);
}
} // namespace

TEST_F(GameManagerTest, PrintsItsStartupLinesInOrder)
{
    EXPECT_EQ(startupLines, gameManagerStartupLines());
}

// A plain TEST under its own suite name, because the fixture would already have built a game from
// the repository root before this body runs.
TEST(GameManagerStartup, ReportsMissingAssetsAndBuildsTheTableAnyway)
{
    // Must come before the game, whose constructor looks for its assets from the current
    // directory. Locals are destroyed in reverse order, so the game goes first and the old
    // directory comes back last.
    EmptyWorkingDirectory empty;
    CoutCapture capture;
    GameManager game;

    std::vector<std::string> expected = {
        "Starting to create game manager",
        "Fonts",
        "Unable to load font",
        "Unable to load textures",
        "Fonts complete. Texts:",
        "Texts complete. start game world creation",
        "done slider, spinners, trapdoor",
        "Unable to load font for circle", // the cue ball
        "Creating a sensor with 2 objects.",
        "Creating a sensor with 2 objects.",
        "done whiteball, sensors",
        "done pockets",
        "Unable to load font for circle", // the cube
        "done gameworld and masks",
    };
    // One message for each of the fifteen racked balls, on top of those for the cue ball and the
    // cube above.
    expected.insert(expected.end(), 15, "Unable to load font for circle");
    expected.push_back("done balls, gameworld created");
    EXPECT_EQ(capture.lines(), expected);
    EXPECT_EQ(game.balls().size(), 15u);
    // The missing pictures and font cost no object: the counts are the same as in a game built
    // with its assets.
    EXPECT_EQ(game.physicalObjects().size(), 13u);
}

TEST_F(GameManagerTest, SetsUpTheViewWorldAndTexts)
{
    EXPECT_EQ(game->view().getCenter(), sf::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(game->view().getSize(), sf::Vector2f(9.0f, 6.75f));
    EXPECT_EQ(game->world()->GetGravity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(game->spriteSheet().getSize(), sf::Vector2u(1024, 1024));

    // The score stays empty until the first update writes it.
    EXPECT_TRUE(game->hud().scoreText().getString().isEmpty());
    EXPECT_EQ(game->hud().scoreText().getPosition(), sf::Vector2f(-4.4f, 3.075f));
    EXPECT_EQ(game->hud().scoreText().getScale(), sf::Vector2f(0.01f, 0.01f));
    EXPECT_EQ(game->hud().helpText().getPosition(), sf::Vector2f(-4.4f, 1.125f));
    // At this scale the 25-unit characters are 25 * 0.0075 = 0.1875 m high, since the view
    // measures in metres and not in pixels.
    EXPECT_FLOAT_EQ(game->hud().helpText().getScale().x, 0.0075f);
    EXPECT_EQ(game->hud().helpText().getCharacterSize(), 25u);
    EXPECT_EQ(game->hud().helpText().getFillColor(), sf::Color::Black);
    EXPECT_EQ(game->hud().helpText().getString().toAnsiString(),
              "WASD to move cube, Q/E to rotate cube \nLeft/Right Arrow Keys to aim ball \n"
              "Hold space to charge shot, release to fire");
}

TEST_F(GameManagerTest, BuildsTheSceneInItsContainers)
{
    EXPECT_EQ(game->balls().size(), 15u);
    EXPECT_EQ(game->blocks().size(), 4u);
    EXPECT_EQ(game->masks().size(), 4u);

    const GameManager& built = *game;
    const std::vector<const PhysicalObject*> order = {
        &built.slider(),         &built.spinner1(),         &built.spinner2(),
        &built.trapdoor1(),      &built.trapdoor2(),        &built.whiteBall(),
        &built.trapdoorSensor(), &built.spinnerSensor(),    &built.pocketTopLeft(),
        &built.pocketTopRight(), &built.pocketBottomLeft(), &built.pocketBottomRight(),
        &built.cube(),
    };
    // Compares addresses, so it proves both the order and that the list refers to the very objects
    // the accessors return. The racked balls and the walls are kept in containers of their own and
    // do not appear here.
    EXPECT_EQ(std::vector<const PhysicalObject*>(built.physicalObjects().begin(),
                                                 built.physicalObjects().end()),
              order);

    // The rack: apex ball 9 towards the cue ball, ball 8 in the middle of the third column.
    const int numbers[] = {9, 7, 12, 15, 8, 1, 6, 10, 3, 14, 11, 2, 13, 4, 5};
    // Balls are stored column by column from the apex: index 0, then 1-2, 3-5, 6-9 and 10-14.
    // Index 4 is therefore the middle of the third column, and other tests that pick a ball by
    // index rely on this order.
    for (std::size_t i = 0; i < game->balls().size(); ++i)
    {
        const DynamicPolygon& ball = game->balls()[i];
        EXPECT_EQ(ball.number, numbers[i]);
        EXPECT_TRUE(ball.pocketable);
        EXPECT_EQ(ball.getRadius(), 0.125f);
        const int n = ball.number;
        // Ball pictures lie in two rows of 128-pixel cells, 1 to 8 in the upper and 9 to 15 in the
        // lower. Ball 11, for example, starts at x = 128 * (11 - 9) = 256, y = 656.
        const sf::IntRect cell = n <= 8 ? sf::IntRect(128 * (n - 1), 528, 128, 128)
                                        : sf::IntRect(128 * (n - 9), 656, 128, 128);
        EXPECT_EQ(ball.getTextureRect(), cell) << "ball " << n;
        EXPECT_EQ(ball.getTexture(), &game->spriteSheet()) << "ball " << n;
    }
    const sf::Shape* const sheetPictures[] = {
        &game->whiteBall(),       &game->cube(),
        &game->blocks()[0],       &game->blocks()[1],
        &game->blocks()[2],       &game->blocks()[3],
        &game->table(),           &game->hud().chargeBarBackground(),
        &game->hud().chargeBar(),
    };
    // A shape keeps a pointer to its texture and no copy, so equal addresses show that these
    // pictures come from the one sheet, which has to outlive them.
    for (std::size_t i = 0; i < std::size(sheetPictures); ++i)
        EXPECT_EQ(sheetPictures[i]->getTexture(), &game->spriteSheet()) << "picture " << i;
    EXPECT_EQ(game->balls()[0].body->GetPosition(), b2Vec2(1.5f, -1.0f));
    // Two columns behind the apex and on the same row: 2.05 - 1.5 = 0.55 m, or 0.275 m a column, a
    // little more than a ball's 0.25 m diameter.
    EXPECT_EQ(game->balls()[4].body->GetPosition(), b2Vec2(2.05f, -1.0f));

    EXPECT_EQ(game->whiteBall().body->GetPosition(), b2Vec2(-2.75f, -1.0f));
    EXPECT_EQ(game->whiteBall().getRadius(), 0.15f);
    EXPECT_EQ(game->whiteBall().getAimAngle(), 0.0f);
    EXPECT_FALSE(game->whiteBall().pocketable);
    EXPECT_EQ(game->cube().body->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(game->cube().getPointCount(), 4u);
    // The cube has the same type as the numbered balls; its four points and the number -1 tell it
    // apart.
    EXPECT_EQ(game->cube().number, -1);

    EXPECT_EQ(game->table().getTextureRect(), sf::IntRect(29, 30, 965, 468));
    EXPECT_EQ(game->table().getSize(), sf::Vector2f(8.25f, 4.25f));
    EXPECT_EQ(game->table().getOrigin(), sf::Vector2f(4.125f, 2.125f));
    // The charge bar, built full, covers its background in the grey band below the walls, and
    // the two show pictures of one size from different cells.
    const sf::RectangleShape& bar = game->hud().chargeBar();
    const sf::RectangleShape& background = game->hud().chargeBarBackground();
    const sf::FloatRect barArea = bar.getGlobalBounds();
    EXPECT_EQ(barArea, background.getGlobalBounds());
    for (const Block& wall : game->blocks())
        EXPECT_GT(barArea.top, wall.getGlobalBounds().top + wall.getGlobalBounds().height);
    // An overlap equal to the bar's own area means that the bar lies wholly inside that single
    // mask, not across the seam between two.
    const auto holdsTheBar = [&](const sf::RectangleShape& mask)
    {
        sf::FloatRect overlap;
        return mask.getGlobalBounds().intersects(barArea, overlap) && overlap == barArea;
    };
    EXPECT_TRUE(std::any_of(game->masks().begin(), game->masks().end(), holdsTheBar));
    EXPECT_EQ(bar.getTextureRect().width, background.getTextureRect().width);
    EXPECT_EQ(bar.getTextureRect().height, background.getTextureRect().height);
    EXPECT_NE(bar.getTextureRect(), background.getTextureRect());

    // In order: top, left, right, bottom. Together they leave the window from x = -4 to 4 and y =
    // -3 to 1 open, and they reach at least to the edges of the 9 by 6.75 m view, so no bare strip
    // remains around the table.
    const sf::FloatRect maskAreas[] = {{-4.5f, -5.0f, 9.0f, 2.0f},
                                       {-5.0f, -3.375f, 1.0f, 6.75f},
                                       {4.0f, -3.375f, 1.0f, 6.75f},
                                       {-4.5f, 1.0f, 9.0f, 3.0f}};
    for (std::size_t i = 0; i < game->masks().size(); ++i)
    {
        EXPECT_EQ(game->masks()[i].getGlobalBounds(), maskAreas[i]) << "mask " << i;
        EXPECT_EQ(game->masks()[i].getFillColor(), sf::Color(127, 127, 127));
    }
}

// A record holds its object's address, so an object that moved after being recorded, for instance
// when a vector grew, would leave its body pointing at the old place.
TEST_F(GameManagerTest, RecordsUserDataAtEachObjectsFinalAddress)
{
    // A failed ASSERT leaves just this lambda, so a missing record is not dereferenced and the
    // remaining objects are still checked.
    auto expectRecord = [](const BodyUserData* record, const void* object, const char* type)
    {
        ASSERT_NE(record, nullptr) << type;
        EXPECT_EQ(record->object, object) << type;
        EXPECT_EQ(record->typeName, type);
    };
    for (const DynamicPolygon& ball : game->balls())
        expectRecord(recordOf(ball), &ball, typeid(DynamicPolygon).name());
    for (const Block& block : game->blocks())
        expectRecord(recordOf(block), &block, typeid(Block).name());
    expectRecord(recordOf(game->whiteBall()), &game->whiteBall(), typeid(WhiteBall).name());
    expectRecord(recordOf(game->cube()), &game->cube(), typeid(DynamicPolygon).name());
    for (const Sensor* sensor :
         {&game->trapdoorSensor(), &game->spinnerSensor(), &game->pocketTopLeft(),
          &game->pocketTopRight(), &game->pocketBottomLeft(), &game->pocketBottomRight()})
        expectRecord(recordOf(*sensor), sensor, typeid(Sensor).name());

    // Every body with a record belongs to exactly one of the 27 recorded objects.
    int recorded = 0;
    for (b2Body* body = game->world()->GetBodyList(); body != nullptr; body = body->GetNext())
        recorded += userDataOf(body) != nullptr ? 1 : 0;
    // 15 balls, 4 walls, the cue ball, the cube and 6 sensors make 27. A higher count would mean a
    // record on a body that the checks above do not cover.
    EXPECT_EQ(recorded, 27);
}

TEST_F(GameManagerTest, FirstUpdateWritesTheScore)
{
    game->update(kStep);
    EXPECT_EQ(game->hud().scoreText().getString().toAnsiString(), "Balls pocketed: 0/15");
    EXPECT_EQ(game->pocketedCount(), 0);
}

TEST_F(GameManagerTest, CountsABallInTheUpdateWhoseStepPocketsIt)
{
    DynamicPolygon& ball = game->balls()[5];
    // Puts the ball's centre in the top left pocket. Moving the body pockets nothing by itself;
    // the contact with the sensor is found when the update steps the world.
    ball.body->SetTransform(b2Vec2(-3.75f, -2.75f), 0.0f);
    CoutCapture capture;
    game->update(kStep);

    EXPECT_TRUE(ball.pocketed);
    EXPECT_EQ(game->pocketedCount(), 1);
    EXPECT_EQ(game->hud().scoreText().getString().toAnsiString(), "Balls pocketed: 1/15");
    const std::vector<std::string> lines = {"pocket sensor handling, pocketed 1", "pocketed 1"};
    EXPECT_EQ(capture.lines(), lines);

    // A pocketed ball is no longer brought up to date, and the count never falls.
    const sf::Vector2f drawnAt = ball.getPosition();
    // Takes the body out of the pocket again. A count of the balls lying in pockets at the moment
    // would drop back to 0 here.
    ball.body->SetTransform(b2Vec2(0.0f, -2.0f), 0.0f);
    game->update(kStep);
    EXPECT_EQ(ball.getPosition(), drawnAt);
    EXPECT_EQ(game->pocketedCount(), 1);
}

TEST_F(GameManagerTest, PocketingTheCueBallPutsItBackInTheSameUpdate)
{
    // Sent into the bottom right pocket with some speed, so the test also shows that the return
    // stops the ball; otherwise it would roll away from its starting point.
    game->whiteBall().body->SetTransform(b2Vec2(3.75f, 0.75f), 0.0f);
    game->whiteBall().body->SetLinearVelocity(b2Vec2(1.0f, 1.0f));
    CoutCapture capture;
    game->update(kStep);

    EXPECT_EQ(game->whiteBall().body->GetPosition(), b2Vec2(-2.75f, -1.0f));
    EXPECT_EQ(game->whiteBall().body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // Box2D refuses to move a body during a step, so the ball can return only once the step is
    // over. Its drawn shape must be brought up to date after that, or it would show in the pocket
    // for one frame.
    EXPECT_EQ(game->whiteBall().getPosition(), sf::Vector2f(-2.75f, -1.0f));
    EXPECT_EQ(game->pocketedCount(), 0);
    const std::vector<std::string> lines = {"pocket sensor handling, pocketed 0", "Respawn?"};
    EXPECT_EQ(capture.lines(), lines);
}

TEST_F(GameManagerTest, ChargesWhileSpaceIsHeldAndFiresOnRelease)
{
    {
        CoutCapture capture;
        game->chargeShot(true);
        EXPECT_EQ(capture.text(), "Charging... 0.01\n");
    }
    EXPECT_FLOAT_EQ(game->charge(), 0.01f);
    // The bar's width is the charge's share of 1.28 m. Its picture is cut by the same share, so it
    // is uncovered and not squeezed: 0.01 of 256 pixels is 2.56, which becomes 3.
    EXPECT_FLOAT_EQ(game->hud().chargeBar().getSize().x, 0.0128f);
    EXPECT_EQ(game->hud().chargeBar().getTextureRect(), sf::IntRect(768, 896, 3, 128));

    game->chargeShot(false);
    EXPECT_EQ(game->charge(), 0.0f);
    EXPECT_EQ(game->hud().chargeBar().getSize(), sf::Vector2f(0.0f, 0.64f));
    EXPECT_EQ(game->hud().chargeBar().getTextureRect().width, 0);
    // Impulse 0.01 N s on a 0.15 m ball of density 1 (mass 0.0707 kg), along +x.
    const b2Vec2 velocity = game->whiteBall().body->GetLinearVelocity();
    // That is about 0.14 m/s. No update runs between the release and this reading, so the world
    // has not yet changed the speed.
    EXPECT_NEAR(velocity.x, 0.01f / game->whiteBall().body->GetMass(), 1e-5);
    EXPECT_EQ(velocity.y, 0.0f);
}

TEST_F(GameManagerTest, FullChargeIsReachedOnTheHundredAndFirstUpdate)
{
    // The bar is built full: its picture then shows whole.
    const sf::IntRect wholePicture = game->hud().chargeBar().getTextureRect();
    CoutCapture capture;
    for (int i = 1; i <= 102; ++i)
    {
        game->chargeShot(true);
        // chargeAfter, which the bot predicts shots with, sums as the game does to the last bit.
        ASSERT_EQ(game->charge(), chargeAfter(i)) << i;
    }
    EXPECT_EQ(kFullChargeUpdates, 101);
    const std::vector<std::string> lines = capture.lines();
    // One line more than there are updates: the 101st prints its rise to 1.01 and then, being over
    // the limit, also that it is charged. The 102nd prints only the latter.
    ASSERT_EQ(lines.size(), 103u);
    // 32-bit steps of 0.01 drift: after 100 of them the charge is 0.99999934.
    EXPECT_EQ(lines[98], "Charging... 0.989999");
    // Index 99 is the hundredth update. The sum is still just under 1, so one more step is added,
    // and that step overshoots to 1.01 before the charge is held at 1.
    EXPECT_EQ(lines[99], "Charging... 0.999999");
    EXPECT_EQ(lines[100], "Charging... 1.01");
    EXPECT_EQ(lines[101], "Charged! 1");
    EXPECT_EQ(lines[102], "Charged! 1");
    EXPECT_EQ(game->charge(), 1.0f);
    // Full again, the bar covers its background and shows the whole of its picture.
    EXPECT_EQ(game->hud().chargeBar().getGlobalBounds(),
              game->hud().chargeBarBackground().getGlobalBounds());
    EXPECT_EQ(game->hud().chargeBar().getTextureRect(), wholePicture);

    // Holding on past the limit gains nothing: the shot has an impulse of 1, which is about 14.1
    // m/s for this ball.
    game->chargeShot(false);
    EXPECT_NEAR(game->whiteBall().body->GetLinearVelocity().x,
                1.0f / game->whiteBall().body->GetMass(), 1e-4);
}

TEST_F(GameManagerTest, ACueBallLeftAtRestWithNoChargeFallsAsleepAndStaysAsleep)
{
    // Every update at rest without Space passes through the release branch; with no charge it
    // must leave the ball alone, or it would wake the ball again and again.
    const auto updateHandsOff = [this] { game->play(UpdateInput{kStep}); };
    int updates = 0;
    // The limit keeps the loop from running for ever if the ball never sleeps; the assertion after
    // it then reports the failure.
    while (game->whiteBall().body->IsAwake() && updates < 90)
    {
        updateHandsOff();
        ++updates;
    }
    ASSERT_FALSE(game->whiteBall().body->IsAwake()) << "still awake after " << updates;
    for (int i = 0; i < 60; ++i)
    {
        updateHandsOff();
        // Checked after each update, because a ball that was woken briefly could be asleep again
        // by the end of the loop.
        ASSERT_FALSE(game->whiteBall().body->IsAwake()) << "woken " << i + 1 << " updates later";
    }
}

TEST_F(GameManagerTest, AMovingCueBallFreezesTheCharge)
{
    struct Case
    {
        const char* name;
        bool spaceWhileMoving;
    };
    // Both cases run on the same game, so each has to end with the charge used up; the assertion
    // at the top of the loop guards that.
    for (const Case& c : {Case{"held while moving", true}, Case{"released while moving", false}})
    {
        SCOPED_TRACE(c.name);
        // Stops the ball that the previous case's shot set in motion, since a moving ball would
        // not take any charge.
        game->whiteBall().body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        ASSERT_EQ(game->charge(), 0.0f);
        for (int i = 0; i < 5; ++i)
            game->chargeShot(true);

        // Knocked into motion while charging: nothing rises, nothing fires, nothing is printed.
        game->whiteBall().body->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
        {
            CoutCapture capture;
            game->chargeShot(c.spaceWhileMoving);
            EXPECT_EQ(capture.text(), "");
        }
        // Five updates of 0.01 reached 0.05, and the call made while moving neither added to it
        // nor cleared it. The picture's width agrees: 0.05 of 256 pixels is 12.8, shown as 13.
        EXPECT_FLOAT_EQ(game->charge(), 0.05f);
        EXPECT_EQ(game->whiteBall().body->GetLinearVelocity(), b2Vec2(0.0f, 0.5f));
        EXPECT_EQ(game->hud().chargeBar().getTextureRect().width, 13);

        // Once it rests, a release fires the charge that was reached.
        game->whiteBall().body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        game->chargeShot(false);
        EXPECT_EQ(game->charge(), 0.0f);
        EXPECT_NEAR(game->whiteBall().body->GetLinearVelocity().x,
                    0.05f / game->whiteBall().body->GetMass(), 1e-4);
    }
}

TEST_F(GameManagerTest, ControlsDriveTheCubeAndTurnTheAimEveryUpdate)
{
    // The cube's velocities are set outright and not built up by forces, so they can be compared
    // exactly, without an update in between.
    game->applyControls(b2Vec2(1.0f, -1.0f), 5.0f, -0.025f);
    EXPECT_EQ(game->cube().body->GetLinearVelocity(), b2Vec2(1.0f, -1.0f));
    EXPECT_EQ(game->cube().body->GetAngularVelocity(), 5.0f);
    EXPECT_FLOAT_EQ(game->whiteBall().getAimAngle(), -0.025f);

    // The aim turns whether the ball moves or not; released keys stop the cube.
    game->whiteBall().body->SetLinearVelocity(b2Vec2(2.0f, 0.0f));
    game->applyControls(b2Vec2(0.0f, 0.0f), 0.0f, -0.025f);
    // The turn is added to the angle already reached: two calls of -0.025 give -0.05.
    EXPECT_FLOAT_EQ(game->whiteBall().getAimAngle(), -0.05f);
    EXPECT_EQ(game->cube().body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(game->cube().body->GetAngularVelocity(), 0.0f);
}

TEST_F(GameManagerTest, AimLineFollowsTheCueBallOnlyAtRest)
{
    game->update(kStep);
    // At rest, aiming along +x: from the cue ball to the near side of the apex ball.
    EXPECT_EQ(game->aimRay().vertices[0].position, sf::Vector2f(-2.75f, -1.0f));
    // The apex ball's centre is at x = 1.5 and its radius is 0.125, so the line ends at 1.375.
    EXPECT_NEAR(game->aimRay().vertices[1].position.x, 1.5f - 0.125f, 1e-4);
    EXPECT_NEAR(game->aimRay().vertices[1].position.y, -1.0f, 1e-4);

    // While it moves the line keeps its last geometry.
    game->whiteBall().body->SetLinearVelocity(b2Vec2(0.0f, 1.0f));
    // Turning the aim, together with the ball's movement in the step, would shift both ends of a
    // line that was worked out anew, so unchanged ends prove that it was not.
    game->whiteBall().turnAim(1.0f);
    game->update(kStep);
    EXPECT_EQ(game->aimRay().vertices[0].position, sf::Vector2f(-2.75f, -1.0f));
    EXPECT_NEAR(game->aimRay().vertices[1].position.x, 1.375f, 1e-4);
}

TEST_F(GameManagerTest, OverlayIsRefilledOnlyWhileSwitchedOn)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(120, 90));
    target.draw(*game);
    EXPECT_TRUE(game->debugDraw.drawer.arrays.empty());

    game->debugDrawEnabled = true;
    target.draw(*game);
    // Drawing is what collects the geometry, and it appends. With no update between the two draws
    // the world is the same, so the second adds exactly as much as the first.
    const std::size_t oneFrame = game->debugDraw.drawer.arrays.size();
    EXPECT_GT(oneFrame, 0u);
    target.draw(*game);
    EXPECT_EQ(game->debugDraw.drawer.arrays.size(), 2 * oneFrame);

    // Switched off, the collected geometry stays until an update made while it is on.
    game->debugDrawEnabled = false;
    game->update(kStep);
    EXPECT_EQ(game->debugDraw.drawer.arrays.size(), 2 * oneFrame);
    game->debugDrawEnabled = true;
    game->update(kStep);
    // An update with the overlay on empties the collection, so a loop that updates before each
    // draw holds one frame's geometry at a time.
    EXPECT_TRUE(game->debugDraw.drawer.arrays.empty());
}
