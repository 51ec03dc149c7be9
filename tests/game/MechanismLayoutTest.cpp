/*
 * Checks where a new game puts its slider, spinners, trapdoors and their two triggers, how they
 * are linked, and what the triggers do when touched. Each test gets its own GameManager from the
 * fixture. The layout tests read the objects, bodies and joints as built; the later ones put a
 * ball on a trigger or drive the cube onto it, then run updates, because contacts begin and end
 * only in a world step. The effects are read from the joints' motors and limits, the bodies'
 * motion and the printed lines.
 */
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kStep = kUpdateInterval;
// Shorter than pi / 180 on purpose of the comparisons: EXPECT_FLOAT_EQ allows 4 units in the last
// place, while 45 degrees comes to 0.785385 with this factor and 0.785398 with the full one, so a
// more precise value would fail the angle checks.
constexpr float kRadiansPerDegree = 0.017453f;
// One turn a second in the same factor: 360 * 0.017453 = 6.28308.
constexpr float kFlapSpeed = 6.28308f;
/// A flap driven against a limit may rest up to the engine's angular slop (2 degrees) past it.
constexpr float kFlapAngleTolerance = 0.04f;
const sf::Color kOrange(255, 127, 0, 255);

/// A game manager built from the repository root, with its start-up lines captured.
class MechanismLayout : public ::testing::Test
{
protected:
    // The capture lasts only as long as this constructor, so the lines are copied out before it
    // ends, and what a test prints later is not among them.
    MechanismLayout()
    {
        CoutCapture capture;
        game = std::make_unique<GameManager>();
        startupLines = capture.lines();
    }

    /// Runs `count` game updates without player input.
    void run(int count)
    {
        for (int update = 0; update < count; ++update)
            game->update(kStep);
    }

    /// Puts a body at `position`, at rest, between world steps. The body is woken: the engine
    /// leaves the contacts of a sleeping body with a static one untouched.
    static void place(b2Body* body, b2Vec2 position)
    {
        // SetTransform moves the body without sweeping it through what lies between, and its
        // contacts change only in the next world step, so a caller has to run an update before
        // checking a trigger.
        body->SetTransform(position, 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        // Needed as a call of its own, since setting a velocity of zero does not wake a body.
        body->SetAwake(true);
    }

    // The speed the motor aims for, not the speed of the arms. It changes at once when a trigger
    // reverses it, while the arms take some updates to follow.
    float spinnerSpeed(const Spinner& spinner) const
    {
        return spinner.revoluteJoint()->GetMotorSpeed();
    }

    std::unique_ptr<GameManager> game;
    std::vector<std::string> startupLines;
};

// Returns the index of the first equal line at or after `from`, or -1. `from` may equal the number
// of lines, which finds nothing, but must not go beyond it.
std::ptrdiff_t indexOf(const std::vector<std::string>& lines, const std::string& line,
                       std::ptrdiff_t from = 0)
{
    const auto found = std::find(lines.begin() + from, lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

TEST_F(MechanismLayout, ListsTheMechanismsFirstAndLinksThemToTheirTriggers)
{
    const GameManager& gm = *game;
    using Objects = std::vector<const PhysicalObject*>;
    // Copies the first `count` pointers so that they compare with a list of const pointers. The
    // vector must hold at least that many, which the size assertions before each use make sure of.
    const auto listed = [](const std::vector<PhysicalObject*>& objects, std::size_t count)
    { return Objects(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(count)); };
    const Objects mechanisms = {&gm.slider(), &gm.spinner1(), &gm.spinner2(), &gm.trapdoor1(),
                                &gm.trapdoor2()};
    ASSERT_GE(gm.physicalObjects().size(), 8u);
    EXPECT_EQ(listed(gm.physicalObjects(), 5), mechanisms);
    // Index 5 is left unchecked, so these positions hold only while exactly one object stands
    // between the mechanisms and the triggers.
    EXPECT_EQ(gm.physicalObjects()[6], static_cast<const PhysicalObject*>(&gm.trapdoorSensor()));
    EXPECT_EQ(gm.physicalObjects()[7], static_cast<const PhysicalObject*>(&gm.spinnerSensor()));

    const Objects spinners = {&gm.spinner1(), &gm.spinner2()};
    const Objects trapdoors = {&gm.trapdoor1(), &gm.trapdoor2()};
    ASSERT_EQ(gm.spinners().size(), 2u);
    ASSERT_EQ(gm.trapdoors().size(), 2u);
    EXPECT_EQ(listed(gm.spinners(), 2), spinners);
    EXPECT_EQ(listed(gm.trapdoors(), 2), trapdoors);
    // Each trigger must act on the whole list of its kind, in the same order.
    EXPECT_EQ(gm.spinnerSensor().linkedObjects, gm.spinners());
    EXPECT_EQ(gm.trapdoorSensor().linkedObjects, gm.trapdoors());
    EXPECT_FALSE(gm.spinnerSensor().isPocket);
    EXPECT_FALSE(gm.trapdoorSensor().isPocket);
}

TEST_F(MechanismLayout, ReportsTheMechanismAndTriggerStagesInOrder)
{
    const std::ptrdiff_t mechanismsDone = indexOf(startupLines, "done slider, spinners, trapdoor");
    // Each search starts one past the line found before, which is what proves the order. After a
    // miss, -1 + 1 = 0 restarts at the first line, still a valid index, and the assertions below
    // report the miss.
    const std::ptrdiff_t firstTrigger =
        indexOf(startupLines, "Creating a sensor with 2 objects.", mechanismsDone + 1);
    const std::ptrdiff_t secondTrigger =
        indexOf(startupLines, "Creating a sensor with 2 objects.", firstTrigger + 1);
    const std::ptrdiff_t triggersDone =
        indexOf(startupLines, "done whiteball, sensors", secondTrigger + 1);
    ASSERT_NE(mechanismsDone, -1);
    ASSERT_NE(firstTrigger, -1);
    ASSERT_NE(secondTrigger, -1);
    EXPECT_NE(triggersDone, -1);
    // The searches would not notice a third such line; the count does.
    EXPECT_EQ(
        std::count(startupLines.begin(), startupLines.end(), "Creating a sensor with 2 objects."),
        2);
}

TEST_F(MechanismLayout, PlacesTheMechanismsAsTabled)
{
    GameManager& gm = *game;
    struct Row
    {
        const char* name;
        // A reference, so the rows look at the game's own mechanisms and not at copies.
        const Mechanism& mechanism;
        sf::Vector2f position;
        sf::Vector2f size;
        sf::Color colour;
    };
    const Row rows[] = {
        {"slider", gm.slider(), {3.5f, 0.5f}, {1.0f, 0.125f}, sf::Color::Magenta},
        {"spinner1", gm.spinner1(), {2.85f, -2.85f}, {1.35f, 0.1f}, sf::Color::Blue},
        {"spinner2", gm.spinner2(), {3.85f, -1.85f}, {1.35f, 0.1f}, sf::Color::Blue},
        {"trapdoor1", gm.trapdoor1(), {-3.9f, -0.2f}, {0.75f, 0.1f}, kOrange},
        {"trapdoor2", gm.trapdoor2(), {-2.8f, 0.9f}, {0.75f, 0.1f}, kOrange},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.mechanism.body, nullptr);
        EXPECT_EQ(row.mechanism.body->GetWorld(), gm.world());
        EXPECT_FLOAT_EQ(row.mechanism.body->GetPosition().x, row.position.x);
        EXPECT_FLOAT_EQ(row.mechanism.body->GetPosition().y, row.position.y);
        // The drawn shape is checked apart from the body, as each holds a position of its own.
        EXPECT_EQ(row.mechanism.getPosition(), row.position);
        EXPECT_EQ(row.mechanism.getSize(), row.size);
        EXPECT_EQ(row.mechanism.getFillColor(), row.colour);
    }
    EXPECT_EQ(gm.spinner1().secondArm.getFillColor(), sf::Color::Blue);
    EXPECT_EQ(gm.spinner2().secondArm.getFillColor(), sf::Color::Blue);

    EXPECT_FLOAT_EQ(gm.slider().body->GetAngle(), -45.0f * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(gm.slider().centreX(), 3.5f);
    EXPECT_FLOAT_EQ(gm.slider().range(), 0.8f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner1()), 2.0f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner2()), -2.0f);

    // Both flaps shut at 45 degrees; the flipped one opens to 90, the other to 0.
    EXPECT_TRUE(gm.trapdoor1().flipped);
    // Box2D wants the lower limit no greater than the upper. The shut angle of 45 degrees is
    // therefore the lower limit of the flipped flap (45 to 90) and the upper limit of the other (0
    // to 45), and the two open in opposite directions.
    EXPECT_FALSE(gm.trapdoor2().flipped);
    EXPECT_FLOAT_EQ(gm.trapdoor1().revoluteJoint()->GetLowerLimit(), 45.0f * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(gm.trapdoor1().revoluteJoint()->GetUpperLimit(), 90.0f * kRadiansPerDegree);
    EXPECT_FLOAT_EQ(gm.trapdoor2().revoluteJoint()->GetLowerLimit(), 0.0f);
    EXPECT_FLOAT_EQ(gm.trapdoor2().revoluteJoint()->GetUpperLimit(), 45.0f * kRadiansPerDegree);
}

TEST_F(MechanismLayout, PlacesTheTriggersAsTabledAndOnlyTheyCarryUserData)
{
    GameManager& gm = *game;
    struct Row
    {
        const char* name;
        const Sensor& trigger;
        sf::Vector2f position;
        sf::Vector2f size;
        sf::Color colour;
    };
    const Row rows[] = {
        {"trapdoorSensor", gm.trapdoorSensor(), {0.0f, -2.5f}, {0.25f, 0.25f}, kOrange},
        {"spinnerSensor", gm.spinnerSensor(), {0.0f, -1.0f}, {0.5f, 0.25f}, sf::Color::Blue},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.trigger.body, nullptr);
        EXPECT_FLOAT_EQ(row.trigger.body->GetPosition().x, row.position.x);
        EXPECT_FLOAT_EQ(row.trigger.body->GetPosition().y, row.position.y);
        b2Fixture* fixture = row.trigger.body->GetFixtureList();
        EXPECT_TRUE(fixture->IsSensor());
        b2AABB area;
        // Takes the area from the fixture, which is what contacts use, not from the drawn shape.
        // For the spinner trigger, 0.5 by 0.25 at (0, -1), it must run from (-0.25, -1.125) to
        // (0.25, -0.875).
        fixture->GetShape()->ComputeAABB(&area, row.trigger.body->GetTransform(), 0);
        EXPECT_FLOAT_EQ(area.lowerBound.x, row.position.x - row.size.x / 2.0f);
        EXPECT_FLOAT_EQ(area.lowerBound.y, row.position.y - row.size.y / 2.0f);
        EXPECT_FLOAT_EQ(area.upperBound.x, row.position.x + row.size.x / 2.0f);
        EXPECT_FLOAT_EQ(area.upperBound.y, row.position.y + row.size.y / 2.0f);
        EXPECT_EQ(row.trigger.getPosition(), row.position);
        EXPECT_EQ(row.trigger.getSize(), row.size);
        EXPECT_EQ(row.trigger.getFillColor(), row.colour);
        const BodyUserData* record = userDataOf(row.trigger.body);
        ASSERT_NE(record, nullptr);
        // The record leads from the body back to its trigger, so it must hold this very object's
        // address.
        EXPECT_EQ(record->object, static_cast<const void*>(&row.trigger));
    }

    b2Body* mechanismBodies[] = {
        gm.slider().body,          gm.slider().movingBody,      gm.spinner1().body,
        gm.spinner1().movingBody,  gm.spinner1().secondArmBody, gm.spinner2().body,
        gm.spinner2().movingBody,  gm.spinner2().secondArmBody, gm.trapdoor1().body,
        gm.trapdoor1().movingBody, gm.trapdoor2().body,         gm.trapdoor2().movingBody,
    };
    for (b2Body* body : mechanismBodies)
    {
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetWorld(), gm.world());
        // 0 is Box2D's default and means that no record is attached.
        EXPECT_EQ(body->GetUserData().pointer, 0u);
    }
}

TEST_F(MechanismLayout, BallOnTheSpinnerTriggerReversesBothSpinners)
{
    GameManager& gm = *game;
    // Runs before the capture starts, so the lines compared below come from the single update
    // after the ball is placed.
    run(30);
    b2Body* ball = gm.balls().front().body;

    CoutCapture capture;
    place(ball, b2Vec2(0.0f, -1.0f));
    run(1);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner1()), -2.0f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner2()), 2.0f);
    // One "Invert direction" for each linked spinner; the whole list is compared, so an extra line
    // fails too.
    const std::vector<std::string> entering = {
        "Normal, non-pocket sensor handling",
        "Handling sensor, processing 2 objects",
        "Invert direction",
        "Invert direction",
    };
    EXPECT_EQ(capture.lines(), entering);

    // The arms follow their reversed motors.
    run(60);
    // Sixty updates are about a second, enough for the arms to pass through zero and reach the new
    // speed.
    EXPECT_NEAR(gm.spinner1().movingBody->GetAngularVelocity(), -2.0f, 0.05f);
    EXPECT_NEAR(gm.spinner2().movingBody->GetAngularVelocity(), 2.0f, 0.05f);

    // Leaving the trigger changes nothing; entering it again restores both directions.
    place(ball, b2Vec2(-1.0f, -2.0f));
    // This update lets the contact end. Without it the ball would be back before a world step saw
    // it gone, and there would be no second entry.
    run(1);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner1()), -2.0f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner2()), 2.0f);
    place(ball, b2Vec2(0.0f, -1.0f));
    run(1);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner1()), 2.0f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner2()), -2.0f);
    const std::vector<std::string> lines = capture.lines();
    // Two entries times two spinners. If leaving reversed them as well, there would be six.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Invert direction"), 4);
}

TEST_F(MechanismLayout, CubeDrivenOntoTheTriggersReversesTheSpinnersAndOpensTheTrapdoors)
{
    GameManager& gm = *game;
    CoutCapture quiet;
    b2Body* cube = gm.cube().body;

    // Straight up from its start (0, 0): across the spinner trigger to the trapdoor trigger.
    int updates = 0;
    // The cap of 300 updates, about five seconds, ends the loop if the cube never arrives; the
    // assertion after it then stops the test.
    while (gm.trapdoor1().closing && updates < 300)
    {
        // Given anew before each update. Up is negative y, so the cube meets the spinner trigger
        // at y = -1 first and the trapdoor trigger at -2.5 after it.
        gm.applyControls(b2Vec2(0.0f, -2.0f), 0.0f, 0.0f);
        gm.update(kStep);
        ++updates;
    }
    ASSERT_FALSE(gm.trapdoor1().closing) << "the cube never reached the trapdoor trigger";
    EXPECT_FALSE(gm.trapdoor2().closing);
    EXPECT_NEAR(cube->GetPosition().x, 0.0f, 0.01f);
    EXPECT_LT(cube->GetPosition().y, -2.0f);
    // Reversed once on the way: the cube entered the spinner trigger a single time, and leaving it
    // changes nothing.
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner1()), -2.0f);
    EXPECT_FLOAT_EQ(spinnerSpeed(gm.spinner2()), 2.0f);

    // Both flaps were shut when released; the cube now stays on the trigger.
    const Trapdoor* trapdoors[] = {&gm.trapdoor1(), &gm.trapdoor2()};
    for (const Trapdoor* trapdoor : trapdoors)
    {
        EXPECT_NEAR(trapdoor->movingBody->GetAngle(), 45.0f * kRadiansPerDegree,
                    kFlapAngleTolerance);
        // Opening goes in two stages: on contact `closing` turns false and the motor is off, and
        // within the next four updates the motor comes on to drive the flap open. This has to be
        // read before another update runs.
        EXPECT_FALSE(trapdoor->revoluteJoint()->IsMotorEnabled());
    }
    // Stops driving the cube, which could otherwise go on past the trigger and let the flaps shut.
    gm.applyControls(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f);
    run(4);
    for (const Trapdoor* trapdoor : trapdoors)
        EXPECT_TRUE(trapdoor->revoluteJoint()->IsMotorEnabled());
    // The signs follow the limits: the flipped flap opens upwards from 45 to 90 degrees, the other
    // down from 45 to 0.
    EXPECT_FLOAT_EQ(gm.trapdoor1().revoluteJoint()->GetMotorSpeed(), kFlapSpeed);
    EXPECT_FLOAT_EQ(gm.trapdoor2().revoluteJoint()->GetMotorSpeed(), -kFlapSpeed);

    // At full speed 45 degrees take 0.785 / 6.283 = 0.125 seconds, about 8 updates, so 60 leave
    // ample time to reach the limit.
    run(60);
    EXPECT_NEAR(gm.trapdoor1().movingBody->GetAngle(), 90.0f * kRadiansPerDegree,
                kFlapAngleTolerance);
    EXPECT_NEAR(gm.trapdoor2().movingBody->GetAngle(), 0.0f, kFlapAngleTolerance);

    // Off the trigger the flaps are driven shut again.
    place(gm.cube().body, b2Vec2(0.0f, 0.0f));
    // One world step is enough to end the contact, and that turns `closing` back on; the flaps
    // themselves need the updates that follow.
    run(1);
    EXPECT_TRUE(gm.trapdoor1().closing);
    run(60);
    for (const Trapdoor* trapdoor : trapdoors)
        EXPECT_NEAR(trapdoor->movingBody->GetAngle(), 45.0f * kRadiansPerDegree,
                    kFlapAngleTolerance);
}
} // namespace
