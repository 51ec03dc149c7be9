/*
 * Checks sensors in their two forms: a trigger, built with a list of linked objects, and a pocket,
 * built without one. Console output and the shared log of the recording objects show what a sensor
 * does at construction and when handleContact() is called. Most tests drive the sensor directly,
 * while the last runs real simulations in which a contact listener delivers the events. That test
 * also compares a mover's track with and without a trigger in its way.
 */
#include "objects/Sensor.hpp"

#include "objects/BodyUserData.hpp"
#include "objects/CollisionFilter.hpp"
#include "objects/ContactListener.hpp"
#include "objects/DynamicPolygon.hpp"
#include "support/Areas.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"
#include "support/RecordingObject.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const sf::Color kPocketYellow(255, 255, 0, 255);
} // namespace

// Each construction has its own block and its own capture, so the text compared belongs to that
// one sensor.
TEST(Sensor, ATriggerAnnouncesItsLinkedObjectsAndAPocketSaysNothing)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<std::string> log;
    RecordingObject first("first", log);
    RecordingObject second("second", log);

    {
        CoutCapture out;
        const Sensor trigger(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&first, &second});
        EXPECT_EQ(out.text(), "Creating a sensor with 2 objects.\n");
        EXPECT_FALSE(trigger.isPocket);
        EXPECT_EQ(trigger.linkedObjects, (std::vector<PhysicalObject*>{&first, &second}));
    }
    {
        CoutCapture out;
        // An empty list still makes a trigger. The choice of constructor decides whether a sensor
        // is a pocket, not the number of links.
        const Sensor empty(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {});
        EXPECT_EQ(out.text(), "Creating a sensor with 0 objects.\n");
        EXPECT_FALSE(empty.isPocket);
    }
    {
        CoutCapture out;
        const Sensor pocket(&world, {-3.75f, -2.75f}, {0.25f, 0.25f}, kPocketYellow);
        EXPECT_EQ(out.text(), "");
        EXPECT_TRUE(pocket.isPocket);
        EXPECT_TRUE(pocket.linkedObjects.empty());
    }
    // Linking must not activate or deactivate anything; that waits for a contact event.
    EXPECT_TRUE(log.empty()) << "construction switched a linked object";
}

TEST(Sensor, CoversItsAreaAsAStaticSensorFixtureAndAsDrawn)
{
    // The corners are the centre minus and plus half the size: for the trigger, x is 0.5 ± 0.25
    // and y is -1 ± 0.75. Its unequal sides would expose a swapped width and height, which the
    // square pocket cannot.
    struct Case
    {
        bool pocket;
        sf::Vector2f centre;
        sf::Vector2f size;
        sf::Color colour;
        b2Vec2 lower;
        b2Vec2 upper;
    };
    const Case cases[] = {
        {true,
         {-3.75f, -2.75f},
         {0.25f, 0.25f},
         kPocketYellow,
         {-3.875f, -2.875f},
         {-3.625f, -2.625f}},
        {false, {0.5f, -1.0f}, {0.5f, 1.5f}, sf::Color::Magenta, {0.25f, -1.75f}, {0.75f, -0.25f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pocket ? "pocket" : "trigger");
        b2World world(b2Vec2(0.0f, 0.0f));
        const CoutCapture quiet;
        // The two constructors differ only in the trailing list, so the empty braces are what make
        // the second one a trigger.
        const Sensor sensor = c.pocket ? Sensor(&world, c.centre, c.size, c.colour)
                                       : Sensor(&world, c.centre, c.size, c.colour, {});

        ASSERT_NE(sensor.body, nullptr);
        EXPECT_EQ(sensor.body->GetType(), b2_staticBody);
        EXPECT_EQ(sensor.body->GetPosition(), b2Vec2(c.centre.x, c.centre.y));
        EXPECT_EQ(sensor.body->GetAngle(), 0.0f);
        const b2Fixture* fixture = sensor.body->GetFixtureList();
        // Fatal, because the checks that follow read through the fixture.
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_TRUE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, collision::kStaticCategory);
        EXPECT_EQ(fixture->GetFilterData().maskBits, collision::kStaticMask);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.6f);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(fixture->GetShape()->m_radius, 0.0f);

        // The fixture's own box, with no skin, is exactly the area.
        const b2AABB& box = fixture->GetAABB(0);
        // GetAABB() includes the polygon's radius, so a nonzero skin would push this box out past
        // the expected corners.
        expectArea(box, c.lower, c.upper);

        // The drawn area is compared with the same corners as the fixture, so what the player sees
        // is what detects.
        expectArea(sensor.getGlobalBounds(), c.lower, c.upper);
        EXPECT_EQ(sensor.getRotation(), 0.0f);
        EXPECT_EQ(sensor.getFillColor(), c.colour);
        EXPECT_EQ(sensor.getTexture(), nullptr);
    }
}

TEST(Sensor, ForwardsEveryEventToItsLinkedObjectsInListOrder)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<std::string> log;
    RecordingObject first("first", log);
    RecordingObject second("second", log);
    RecordingObject third("third", log);
    CoutCapture out;
    // The list order differs from the order in which the objects were created, so the log shows
    // which of the two the sensor follows.
    Sensor trigger(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&second, &first, &third});

    // Two contacts beginning and one ending: nothing is counted or merged.
    trigger.handleContact(true);
    trigger.handleContact(true);
    trigger.handleContact(false);

    // Three calls times three objects give nine entries. The second activation repeats in full,
    // although no deactivation came between.
    EXPECT_EQ(log, (std::vector<std::string>{"second activate", "first activate", "third activate",
                                             "second activate", "first activate", "third activate",
                                             "second deactivate", "first deactivate",
                                             "third deactivate"}));
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"Creating a sensor with 3 objects.",
                                                     "Handling sensor, processing 3 objects",
                                                     "Handling sensor, processing 3 objects",
                                                     "Handling sensor, processing 3 objects"}));
}

// With nothing to forward to, the event must still be reported, with a count of zero, and must not
// fail.
TEST(Sensor, AnEmptyTriggerStillReportsEachEvent)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    CoutCapture out;
    Sensor trigger(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {});

    trigger.handleContact(true);
    trigger.handleContact(false);

    EXPECT_EQ(out.text(), "Creating a sensor with 0 objects.\n"
                          "Handling sensor, processing 0 objects\n"
                          "Handling sensor, processing 0 objects\n");
}

TEST(Sensor, NeverPushesWhatCrossesIt)
{
    // The same shot in two worlds, one with a trigger on the path: the mover's track must not
    // differ, while the trigger does see it come and go.
    for (const int pointCount : {-1, 4})
    {
        SCOPED_TRACE(pointCount == 4 ? "cube" : "ball");
        // Keeps the trigger's messages off the console. The test judges by the positions and the
        // log instead.
        const CoutCapture quiet;
        std::vector<std::string> log;
        RecordingObject linked("linked", log);

        b2World plainWorld(b2Vec2(0.0f, 0.0f));
        b2World sensorWorld(b2Vec2(0.0f, 0.0f));
        // Only the world with the trigger needs a listener; the other supplies nothing but the
        // undisturbed track.
        ContactListener listener;
        sensorWorld.SetContactListener(&listener);

        const sf::Vector2f start(0.0f, 0.1f);
        // One definition builds both movers, so any difference between their tracks has to come
        // from the trigger.
        DynamicPolygonDef def = shapeDef(start, 0.2f, pointCount);
        def.number = DynamicPolygon::kCubeNumber;
        DynamicPolygon plain(&plainWorld, def);
        DynamicPolygon mover(&sensorWorld, def);
        Sensor trigger(&sensorWorld, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&linked});
        // The records are held until the end of the iteration, because a Box2D body stores its
        // user data as a bare value and does not own what it refers to.
        const auto moverRecord = attachUserData(mover);
        const auto triggerRecord = attachUserData(trigger);

        for (b2Body* body : {plain.body, mover.body})
        {
            // The mover heads for the trigger, which spans x from 0.75 to 1.25 and y from -0.25 to
            // 0.25. Climbing 0.2 for every 3 travelled, it has y near 0.17 at x = 1, well within
            // that band.
            body->SetLinearVelocity(b2Vec2(3.0f, 0.2f));
            // Spin is added so that a push which only changed the rotation would be noticed as
            // well.
            body->SetAngularVelocity(2.0f);
        }
        // Both worlds advance in lockstep and are compared after each step. The fatal checks stop
        // at the first step where the tracks part, which is the one worth knowing.
        for (int step = 0; step < 60; ++step)
        {
            stepWorld(plainWorld);
            stepWorld(sensorWorld);
            const b2Vec2 offset = mover.body->GetPosition() - plain.body->GetPosition();
            const b2Vec2 velocityChange =
                mover.body->GetLinearVelocity() - plain.body->GetLinearVelocity();
            ASSERT_LT(offset.Length(), 1e-6f) << "step " << step;
            ASSERT_LT(velocityChange.Length(), 1e-6f) << "step " << step;
            ASSERT_NEAR(mover.body->GetAngularVelocity(), plain.body->GetAngularVelocity(), 1e-6f)
                << "step " << step;
        }
        // The trigger ends at x = 1.25 and the mover reaches 0.2 from its centre, so past 1.5 it
        // has fully left. Without this, a mover that stopped short could pass the track checks.
        EXPECT_GT(mover.body->GetPosition().x, 1.5f);
        // One crossing gives exactly one activation and one deactivation, for the turning cube as
        // well as for the ball.
        EXPECT_EQ(log, (std::vector<std::string>{"linked activate", "linked deactivate"}));
    }
}
