#include "objects/ContactListener.hpp"

#include "objects/Block.hpp"
#include "objects/BodyUserData.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "objects/WhiteBall.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"
#include "support/RecordingObject.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
const sf::Color kPocketYellow(255, 255, 0, 255);
const sf::Color kBallColour(10, 20, 30, 255);
const sf::Color kWallColour(0, 0, 255, 255);

/// A zero-gravity world with the game's contact listener registered, keeping the user-data
/// records of the bodies it is told about alive for as long as the world.
struct Table
{
    Table() { world.SetContactListener(&listener); }

    template <class Object> void record(Object& object)
    {
        records.push_back(attachUserData(object));
    }

    b2World world{b2Vec2(0.0f, 0.0f)};
    ContactListener listener;
    std::vector<std::unique_ptr<BodyUserData>> records;
};

DynamicPolygon makeBall(b2World& world, sf::Vector2f position, int number)
{
    return DynamicPolygon(&world, ballDef(position, number));
}

DynamicPolygon makeCube(b2World& world, sf::Vector2f position)
{
    return DynamicPolygon(&world, cubeDef(position));
}

Block makeWall(b2World& world, sf::Vector2f centre)
{
    return Block(&world, centre, {0.25f, 2.0f}, nullptr, {0, 0, 30, 528});
}

/// Steps until the contact between the two objects has begun and ended, checking that only
/// `tinted` turns green, for exactly as long as they touch, and white after.
void expectTintedWhileTouching(b2World& world, sf::Shape& tinted, b2Body* tintedBody,
                               const sf::Shape& other, b2Body* otherBody)
{
    const sf::Color otherColour = other.getFillColor();
    ASSERT_NE(tinted.getFillColor(), sf::Color::Green);
    ASSERT_NE(tinted.getFillColor(), sf::Color::White);

    ASSERT_TRUE(stepUntil(world, 60, [&] { return areTouching(world, tintedBody, otherBody); }));
    EXPECT_EQ(tinted.getFillColor(), sf::Color(0, 255, 0, 255));
    EXPECT_EQ(other.getFillColor(), otherColour);

    ASSERT_TRUE(stepUntil(world, 60, [&] { return !areTouching(world, tintedBody, otherBody); }));
    EXPECT_EQ(tinted.getFillColor(), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(other.getFillColor(), otherColour);
}
} // namespace

TEST(BodyUserData, LeadsFromABodyBackToTheWholeObject)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    WhiteBall whiteBall(&world, cueBallDef(sf::Vector2f{-2.75f, -1.0f}));
    const Block wall = makeWall(world, {-4.0f, -1.0f});
    EXPECT_EQ(userDataOf(whiteBall.body), nullptr);

    const std::unique_ptr<BodyUserData> record = attachUserData(whiteBall);

    ASSERT_EQ(userDataOf(whiteBall.body), record.get());
    EXPECT_EQ(record->object, static_cast<void*>(&whiteBall));
    EXPECT_EQ(record->typeName, typeid(WhiteBall).name());
    EXPECT_EQ(userDataOf(wall.body), nullptr);
}

TEST(ContactListener, ABallStrikingAWallTintsTheWallNotTheBall)
{
    Table table;
    Block wall = makeWall(table.world, {1.0f, 0.0f});
    DynamicPolygon ball = makeBall(table.world, {0.0f, 0.0f}, 3);
    table.record(wall);
    table.record(ball);
    wall.setFillColor(kWallColour);
    ball.setFillColor(kBallColour);
    ball.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    const CoutCapture out;

    expectTintedWhileTouching(table.world, wall, wall.body, ball, ball.body);

    EXPECT_LT(ball.body->GetLinearVelocity().x, 0.0f) << "the ball did not bounce";
    EXPECT_EQ(out.text(), "");
}

TEST(ContactListener, TheCubeStrikingABallTintsTheCube)
{
    Table table;
    DynamicPolygon cube = makeCube(table.world, {0.0f, 0.0f});
    DynamicPolygon ball = makeBall(table.world, {1.0f, 0.0f}, 3);
    table.record(cube);
    table.record(ball);
    cube.setFillColor(kWallColour);
    ball.setFillColor(kBallColour);
    cube.drive(b2Vec2(3.0f, 0.0f), 0.0f);
    const CoutCapture out;

    expectTintedWhileTouching(table.world, cube, cube.body, ball, ball.body);

    EXPECT_GT(ball.body->GetLinearVelocity().x, 0.5f) << "the cube did not push the ball";
    EXPECT_EQ(out.text(), "");
}

TEST(ContactListener, TheEndOfAnyContactWhitensAWallThatAnotherBallStillTouches)
{
    Table table;
    Block wall = makeWall(table.world, {1.0f, 0.0f});
    // One ball rests against the wall's face, the other strikes it further along and bounces.
    DynamicPolygon resting = makeBall(table.world, {0.875f - 0.125f + 0.002f, -0.5f}, 1);
    DynamicPolygon striking = makeBall(table.world, {0.0f, 0.5f}, 2);
    table.record(wall);
    table.record(resting);
    table.record(striking);
    striking.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));

    stepWorld(table.world);
    ASSERT_TRUE(areTouching(table.world, wall.body, resting.body));
    EXPECT_EQ(wall.getFillColor(), sf::Color::Green);

    ASSERT_TRUE(stepUntil(table.world, 60,
                          [&]
                          {
                              return striking.body->GetLinearVelocity().x < 0.0f &&
                                     !areTouching(table.world, wall.body, striking.body);
                          }));
    EXPECT_EQ(wall.getFillColor(), sf::Color::White);
    EXPECT_TRUE(areTouching(table.world, wall.body, resting.body));
}

TEST(ContactListener, ABallCrossingATriggerSwitchesItsObjectsOnEnteringAndOnLeaving)
{
    Table table;
    std::vector<std::string> log;
    RecordingObject first("first", log);
    RecordingObject second("second", log);
    Sensor trigger(&table.world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&first, &second});
    DynamicPolygon ball = makeBall(table.world, {0.0f, 0.0f}, 5);
    table.record(trigger);
    table.record(ball);
    trigger.setFillColor(kWallColour);
    ball.setFillColor(kBallColour);
    ball.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    const CoutCapture out;
    const std::vector<std::string> eventLines{"Normal, non-pocket sensor handling",
                                              "Handling sensor, processing 2 objects"};

    ASSERT_TRUE(stepUntil(table.world, 60, [&] { return !log.empty(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"first activate", "second activate"}));
    EXPECT_EQ(out.lines(), eventLines);
    EXPECT_LT(ball.body->GetPosition().x, 1.0f) << "entering was reported late";

    ASSERT_TRUE(stepUntil(table.world, 60, [&] { return log.size() > 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"first activate", "second activate",
                                             "first deactivate", "second deactivate"}));
    std::vector<std::string> twice = eventLines;
    twice.insert(twice.end(), eventLines.begin(), eventLines.end());
    EXPECT_EQ(out.lines(), twice);
    EXPECT_GT(ball.body->GetPosition().x, 1.25f + 0.125f) << "leaving was reported early";

    stepWorld(table.world, 30);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(out.lines().size(), 4u);
    EXPECT_EQ(trigger.getFillColor(), kWallColour);
    EXPECT_EQ(ball.getFillColor(), kBallColour);
}

TEST(ContactListener, ANumberedBallReachingAPocketLeavesPlayAndIsReportedAgainAStepLater)
{
    Table table;
    Sensor pocket(&table.world, {1.0f, 0.0f}, {0.25f, 0.25f}, kPocketYellow);
    DynamicPolygon ball = makeBall(table.world, {0.0f, 0.0f}, 7);
    table.record(pocket);
    table.record(ball);
    ball.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    const CoutCapture out;
    const std::vector<std::string> pocketLines{"pocket sensor handling, pocketed 7", "pocketed 7"};

    ASSERT_TRUE(stepUntil(table.world, 60, [&] { return !out.text().empty(); }));
    EXPECT_EQ(out.lines(), pocketLines);
    EXPECT_TRUE(ball.pocketed);
    EXPECT_EQ(ball.body->GetFixtureList()->GetFilterData().maskBits, 0);

    // The cleared filter ends the contact at the next step, which reports it once more.
    stepWorld(table.world);
    std::vector<std::string> twice = pocketLines;
    twice.insert(twice.end(), pocketLines.begin(), pocketLines.end());
    EXPECT_EQ(out.lines(), twice);

    stepWorld(table.world, 60);
    EXPECT_EQ(out.lines().size(), 4u);
    EXPECT_TRUE(ball.pocketed);
    EXPECT_FALSE(ball.respawnPending);
    EXPECT_GT(ball.body->GetPosition().x, 2.0f);
}

TEST(ContactListener, TheCueBallAndTheCubeReachingAPocketAreSentBackToTheirStart)
{
    enum class Visitor
    {
        WhiteBall,
        CubeMadeBeforePocket,
        CubeMadeAfterPocket
    };
    std::set<bool> pocketWasFixtureA;
    for (const Visitor kind :
         {Visitor::WhiteBall, Visitor::CubeMadeBeforePocket, Visitor::CubeMadeAfterPocket})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        Table table;
        const sf::Vector2f start(0.0f, 0.0f);
        std::unique_ptr<DynamicPolygon> visitor;
        if (kind == Visitor::CubeMadeBeforePocket)
            visitor = std::make_unique<DynamicPolygon>(makeCube(table.world, start));
        Sensor pocket(&table.world, {1.0f, 0.0f}, {0.25f, 0.25f}, kPocketYellow);
        if (kind == Visitor::CubeMadeAfterPocket)
            visitor = std::make_unique<DynamicPolygon>(makeCube(table.world, start));
        if (kind == Visitor::WhiteBall)
            visitor = std::make_unique<WhiteBall>(&table.world, cueBallDef(start));
        table.record(pocket);
        table.record(*visitor);
        visitor->body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
        const CoutCapture out;
        const std::string handling =
            "pocket sensor handling, pocketed " + std::to_string(visitor->number);

        // As in the game, the objects are updated after every step.
        ASSERT_TRUE(stepUntil(table.world, 60,
                              [&]
                              {
                                  visitor->update();
                                  return !out.text().empty();
                              }));
        EXPECT_EQ(out.lines(), (std::vector<std::string>{handling, "Respawn?"}));
        for (b2Contact* c = table.world.GetContactList(); c != nullptr; c = c->GetNext())
        {
            if (kind != Visitor::WhiteBall && c->IsTouching())
                pocketWasFixtureA.insert(c->GetFixtureA()->IsSensor());
        }
        EXPECT_EQ(visitor->body->GetPosition(), b2Vec2(start.x, start.y));
        EXPECT_EQ(visitor->body->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(visitor->body->GetAngle(), 0.0f);

        // Leaving by the respawn move ends the contact, reported the same way.
        stepWorld(table.world);
        visitor->update();
        EXPECT_EQ(out.lines(),
                  (std::vector<std::string>{handling, "Respawn?", handling, "Respawn?"}));

        stepWorld(table.world, 30);
        visitor->update();
        EXPECT_EQ(out.lines().size(), 4u);
        EXPECT_FALSE(visitor->pocketed);
        EXPECT_NEAR(visitor->body->GetPosition().x, start.x, 1e-6f);
        EXPECT_NEAR(visitor->body->GetPosition().y, start.y, 1e-6f);
    }
    // The cube met the pocket both as the contact's first and as its second fixture.
    EXPECT_EQ(pocketWasFixtureA, (std::set<bool>{false, true}));
}

TEST(ContactListener, ContactsWithABodyWithoutUserDataAreIgnored)
{
    enum class Fixed
    {
        Wall,
        Trigger,
        Pocket
    };
    for (const Fixed fixed : {Fixed::Wall, Fixed::Trigger, Fixed::Pocket})
    {
        for (const bool ballRecorded : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << "fixed object " << static_cast<int>(fixed)
                         << (ballRecorded ? ", ball" : ", other") << " recorded");
            Table table;
            std::vector<std::string> log;
            RecordingObject linked("linked", log);
            std::optional<Block> wall;
            std::optional<Sensor> sensor;
            sf::Shape* fixedShape = nullptr;
            if (fixed == Fixed::Wall)
                fixedShape = &wall.emplace(makeWall(table.world, {1.0f, 0.0f}));
            else if (fixed == Fixed::Trigger)
                fixedShape = &sensor.emplace(&table.world, sf::Vector2f(1.0f, 0.0f),
                                             sf::Vector2f(0.5f, 0.5f), sf::Color::Red,
                                             std::vector<PhysicalObject*>{&linked});
            else
                fixedShape = &sensor.emplace(&table.world, sf::Vector2f(1.0f, 0.0f),
                                             sf::Vector2f(0.5f, 0.5f), kPocketYellow);
            DynamicPolygon ball = makeBall(table.world, {0.0f, 0.0f}, 11);
            if (ballRecorded)
                table.record(ball);
            else if (wall)
                table.record(*wall);
            else
                table.record(*sensor);
            fixedShape->setFillColor(kWallColour);
            ball.setFillColor(kBallColour);
            ball.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
            const CoutCapture out;

            stepWorld(table.world, 60);

            EXPECT_EQ(out.text(), "");
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(fixedShape->getFillColor(), kWallColour);
            EXPECT_EQ(ball.getFillColor(), kBallColour);
            EXPECT_FALSE(ball.pocketed);
            // The contact did take place: the ball bounced off the wall or crossed the sensor.
            if (wall)
            {
                EXPECT_LT(ball.body->GetLinearVelocity().x, 0.0f);
            }
            else
            {
                EXPECT_GT(ball.body->GetPosition().x, 1.5f);
            }
        }
    }
}
