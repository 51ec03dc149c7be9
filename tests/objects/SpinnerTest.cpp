/*
 * Builds spinners in gravity-free Box2D worlds and checks their construction, direction changes,
 * steady turning and copying. In the tests that move a spinner, the world is stepped first and
 * update() is called afterwards, so the rectangles can be compared with the bodies' new poses. The
 * world holds the bodies and joints, while a Spinner refers to them by pointer; each world is
 * therefore declared before the spinner built in it and outlives it. Speeds are read from the
 * pivot's motor, and the resulting motion from the first arm's body.
 */
#include "objects/Spinner.hpp"

#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The game's own step and solver settings, so the tolerances below are met under the conditions of
// play. Sixty updates count as one second.
constexpr float kTimeStep = kUpdateInterval;
constexpr int kIterations = GameManager::kSolverIterations;
const sf::Vector2f kArmSize(1.35f, 0.1f);

/// The smallest turn between two rotations in degrees, whatever whole turns lie between them.
float degreesApart(float a, float b)
{
    // remainder() takes off the nearest whole number of turns, leaving -180 to 180. SFML reports
    // rotations from 0 up to 360 while a body's angle keeps growing, so 10 against 370 gives -360,
    // which becomes 0.
    return std::fabs(std::remainder(a - b, 360.0f));
}

void stepAndUpdate(b2World& world, Spinner& spinner, int updates)
{
    for (int update = 0; update < updates; ++update)
    {
        world.Step(kTimeStep, kIterations, kIterations);
        spinner.update();
    }
}

TEST(Spinner, BuildsTwoWeldedArmsOnAMotorisedPivot)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const Spinner spinner(&world, sf::Vector2f(2.0f, -1.0f), kArmSize, sf::Color::Blue, 1);
    // The anchor and one body per arm; the joints are the pivot and the weld.
    EXPECT_EQ(world.GetBodyCount(), 3);
    EXPECT_EQ(world.GetJointCount(), 2);

    EXPECT_EQ(spinner.body->GetType(), b2_staticBody);
    EXPECT_EQ(spinner.movingBody->GetType(), b2_dynamicBody);
    EXPECT_EQ(spinner.secondArmBody->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(spinner.movingBody->GetAngularDamping(), 1.0f);
    EXPECT_FLOAT_EQ(spinner.secondArmBody->GetAngularDamping(), 0.0f);

    struct Part
    {
        const char* name;
        b2Body* body;
        uint16 category;
        uint16 mask;
    };
    // Box2D lets two fixtures collide only if each one's mask accepts the other's category. The
    // anchor's empty mask rules out every contact, and 0x0002 & 0x0004 is 0, so the arms ignore
    // each other although they overlap at the pivot.
    const Part parts[] = {
        {"anchor", spinner.body, 0x0008, 0x0000},
        {"first arm", spinner.movingBody, 0x0004, 0x0002},
        {"second arm", spinner.secondArmBody, 0x0004, 0x0002},
    };
    for (const Part& part : parts)
    {
        SCOPED_TRACE(part.name);
        EXPECT_FLOAT_EQ(part.body->GetPosition().x, 2.0f);
        EXPECT_FLOAT_EQ(part.body->GetPosition().y, -1.0f);
        // This holds for the second arm too: its quarter turn is in its shape, not in its body's
        // angle.
        EXPECT_FLOAT_EQ(part.body->GetAngle(), 0.0f);
        EXPECT_EQ(part.body->GetUserData().pointer, 0u);
        b2Fixture* fixture = part.body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, part.category);
        EXPECT_EQ(fixture->GetFilterData().maskBits, part.mask);
        // Box2D gives polygons a thin skin by default; with a radius of zero the contact surface
        // is the polygon's edge itself.
        EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.0f);
    }

    b2RevoluteJoint* pivot = spinner.revoluteJoint();
    EXPECT_EQ(pivot->GetBodyA(), spinner.body);
    EXPECT_EQ(pivot->GetBodyB(), spinner.movingBody);
    EXPECT_TRUE(pivot->IsMotorEnabled());
    EXPECT_FALSE(pivot->IsLimitEnabled());
    EXPECT_FLOAT_EQ(pivot->GetMaxMotorTorque(), 1000.0f);

    // The motor drives the first arm only, and the second is carried round by this weld. The cast
    // is needed because the reference angle, stiffness and damping belong to b2WeldJoint.
    auto* weld = static_cast<b2WeldJoint*>(spinner.weldJoint);
    EXPECT_EQ(weld->GetType(), e_weldJoint);
    EXPECT_EQ(weld->GetBodyA(), spinner.movingBody);
    EXPECT_EQ(weld->GetBodyB(), spinner.secondArmBody);
    EXPECT_FLOAT_EQ(weld->GetReferenceAngle(), 0.0f);
    // In Box2D zero stiffness makes a weld rigid; a positive value would turn it into a rotational
    // spring and let the arms swing out of square.
    EXPECT_FLOAT_EQ(weld->GetStiffness(), 0.0f);
    EXPECT_FLOAT_EQ(weld->GetDamping(), 0.0f);

    // Both arms are drawn the same size and colour, the second a quarter turn further.
    EXPECT_EQ(spinner.getSize(), kArmSize);
    EXPECT_EQ(spinner.secondArm.getSize(), kArmSize);
    EXPECT_EQ(spinner.getOrigin(), kArmSize / 2.0f);
    EXPECT_EQ(spinner.secondArm.getOrigin(), kArmSize / 2.0f);
    EXPECT_EQ(spinner.getFillColor(), sf::Color::Blue);
    EXPECT_EQ(spinner.secondArm.getFillColor(), sf::Color::Blue);
    EXPECT_EQ(spinner.getPosition(), sf::Vector2f(2.0f, -1.0f));
    EXPECT_EQ(spinner.secondArm.getPosition(), sf::Vector2f(2.0f, -1.0f));
    EXPECT_FLOAT_EQ(spinner.getRotation(), 0.0f);
    // Both bodies stand at angle 0, so the drawn rectangle has to add the 90 degrees that the
    // second arm's shape already contains.
    EXPECT_FLOAT_EQ(spinner.secondArm.getRotation(), 90.0f);
}

TEST(Spinner, SecondArmIsTheFirstTurnedAQuarterTurn)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const Spinner spinner(&world, sf::Vector2f(0.0f, 0.0f), kArmSize, sf::Color::Blue, 1);
    const b2PolygonShape& first = spinner.movingShape;
    const b2PolygonShape& second = spinner.secondArmShape;
    ASSERT_EQ(first.m_count, 4);
    ASSERT_EQ(second.m_count, 4);
    const b2Rot quarterTurn(0.5f * b2_pi);
    // Corners are matched in any order, since the turned box may list them from a different
    // starting corner. For example, (0.675, 0.05) turns to (-0.05, 0.675), which must be among the
    // second arm's corners.
    for (int i = 0; i < first.m_count; ++i)
    {
        const b2Vec2 turned = b2Mul(quarterTurn, first.m_vertices[i]);
        bool found = false;
        for (int j = 0; j < second.m_count; ++j)
            found = found || (b2Vec2(turned - second.m_vertices[j]).Length() < 1e-6f);
        EXPECT_TRUE(found) << "vertex " << i << " turned to (" << turned.x << ", " << turned.y
                           << ")";
    }
    // Half of the 1.35 by 0.1 arm: Box2D boxes are built from half extents, and vertex 2 is the
    // corner where both are positive.
    EXPECT_FLOAT_EQ(first.m_vertices[2].x, 0.675f);
    EXPECT_FLOAT_EQ(first.m_vertices[2].y, 0.05f);
}

TEST(Spinner, TwoActivationsRestoreTheDirection)
{
    for (const int direction : {1, -1})
    {
        SCOPED_TRACE(direction);
        b2World world(b2Vec2(0.0f, 0.0f));
        Spinner spinner(&world, sf::Vector2f(0.0f, 0.0f), kArmSize, sf::Color::Blue, direction);
        const float start = 2.0f * static_cast<float>(direction);
        EXPECT_EQ(spinner.revoluteJoint()->GetMotorSpeed(), start);

        // Lines add up over the capture's life, so an unchanged count after deactivate() shows
        // that it printed nothing. From direction 1 the speed runs 2, -2, -2, 2, 2: only
        // activations flip it.
        CoutCapture capture;
        spinner.activate();
        EXPECT_EQ(spinner.revoluteJoint()->GetMotorSpeed(), -start);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"Invert direction"});

        spinner.deactivate();
        EXPECT_EQ(spinner.revoluteJoint()->GetMotorSpeed(), -start);
        EXPECT_EQ(capture.lines().size(), 1u);

        spinner.activate();
        EXPECT_EQ(spinner.revoluteJoint()->GetMotorSpeed(), start);
        EXPECT_EQ(capture.lines(),
                  (std::vector<std::string>{"Invert direction", "Invert direction"}));

        spinner.deactivate();
        EXPECT_EQ(spinner.revoluteJoint()->GetMotorSpeed(), start);
        EXPECT_EQ(capture.lines().size(), 2u);
    }
}

TEST(Spinner, TurnsAtTwoRadiansPerSecondInTheMotorsDirection)
{
    for (const int direction : {1, -1})
    {
        SCOPED_TRACE(direction);
        b2World world(b2Vec2(0.0f, 0.0f));
        Spinner spinner(&world, sf::Vector2f(0.0f, 0.0f), kArmSize, sf::Color::Blue, direction);
        const float expected = 2.0f * static_cast<float>(direction);

        // Half a second of spin-up is left out of the measurement. The next 60 updates last one
        // second, so the angle gained equals the speed in radians per second.
        stepAndUpdate(world, spinner, 30);
        float before = spinner.movingBody->GetAngle();
        stepAndUpdate(world, spinner, 60);
        // Plain subtraction works because Box2D does not wrap a body's angle at a full turn.
        EXPECT_NEAR(spinner.movingBody->GetAngle() - before, expected, 0.05f);
        EXPECT_NEAR(spinner.movingBody->GetAngularVelocity(), expected, 0.02f);

        {
            CoutCapture quiet;
            spinner.activate();
        }
        // Gives the motor time to brake and turn the other way; measured at once, the average
        // would include the turn-round.
        stepAndUpdate(world, spinner, 30);
        before = spinner.movingBody->GetAngle();
        stepAndUpdate(world, spinner, 60);
        EXPECT_NEAR(spinner.movingBody->GetAngle() - before, -expected, 0.05f);
        EXPECT_NEAR(spinner.movingBody->GetAngularVelocity(), -expected, 0.02f);
    }
}

TEST(Spinner, ArmsStayCrossedWhileTurning)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    // A pivot away from the origin, with x and y of opposite sign, makes a lost or swapped
    // coordinate show up.
    Spinner spinner(&world, sf::Vector2f(2.85f, -2.85f), kArmSize, sf::Color::Blue, 1);
    for (int update = 0; update < 120; ++update)
    {
        SCOPED_TRACE(update);
        world.Step(kTimeStep, kIterations, kIterations);
        spinner.update();

        b2Body* first = spinner.movingBody;
        b2Body* second = spinner.secondArmBody;
        // The joints are solved iteratively, so the arms agree within a small tolerance rather
        // than exactly.
        EXPECT_NEAR(second->GetAngle(), first->GetAngle(), 1e-3f);
        for (b2Body* arm : {first, second})
        {
            EXPECT_NEAR(arm->GetPosition().x, 2.85f, 1e-3f);
            EXPECT_NEAR(arm->GetPosition().y, -2.85f, 1e-3f);
        }

        // Positions are compared exactly because world and drawing coordinates share one unit;
        // rotations pass from radians to degrees and need a tolerance.
        EXPECT_EQ(spinner.getPosition(),
                  sf::Vector2f(first->GetPosition().x, first->GetPosition().y));
        EXPECT_EQ(spinner.secondArm.getPosition(),
                  sf::Vector2f(second->GetPosition().x, second->GetPosition().y));
        EXPECT_NEAR(degreesApart(spinner.getRotation(), first->GetAngle() * 57.29577f), 0.0f,
                    1e-3f);
        EXPECT_NEAR(
            degreesApart(spinner.secondArm.getRotation(), second->GetAngle() * 57.29577f + 90.0f),
            0.0f, 1e-3f);
    }
    // Two seconds at 2 rad/s, less the spin-up.
    EXPECT_GT(spinner.movingBody->GetAngle(), 3.5f);
}

TEST(Spinner, CopiesShareTheBodiesAndJoints)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    // A default-constructed spinner holds null pointers and needs no world, so it can stand as a
    // member until a built one is assigned to it.
    const Spinner placeholder;
    EXPECT_EQ(placeholder.body, nullptr);
    EXPECT_EQ(placeholder.movingBody, nullptr);
    EXPECT_EQ(placeholder.secondArmBody, nullptr);
    EXPECT_EQ(placeholder.revoluteJoint(), nullptr);
    EXPECT_EQ(placeholder.weldJoint, nullptr);
    EXPECT_EQ(placeholder.speedFactor, 2);

    Spinner member;
    {
        const Spinner built(&world, sf::Vector2f(0.0f, 0.0f), kArmSize, sf::Color::Blue, -1);
        member = built;
        const Spinner copy(built);
        EXPECT_EQ(copy.body, built.body);
        EXPECT_EQ(copy.movingBody, built.movingBody);
        EXPECT_EQ(copy.secondArmBody, built.secondArmBody);
        EXPECT_EQ(copy.revoluteJoint(), built.revoluteJoint());
        EXPECT_EQ(copy.weldJoint, built.weldJoint);
    }
    // Still one spinner's worth: copying added nothing to the world, and the end of the block,
    // which destroyed two of the three sharers, removed nothing.
    EXPECT_EQ(world.GetBodyCount(), 3);
    EXPECT_EQ(world.GetJointCount(), 2);
    EXPECT_EQ(member.revoluteJoint()->GetBodyB(), member.movingBody);
    EXPECT_EQ(member.weldJoint->GetBodyB(), member.secondArmBody);

    // The assigned member drives the one spinner in the world.
    CoutCapture quiet;
    // Built with direction -1, the motor starts at -2, so this one activation brings it to the +2
    // expected below.
    member.activate();
    stepAndUpdate(world, member, 60);
    EXPECT_NEAR(member.movingBody->GetAngularVelocity(), 2.0f, 0.05f);
}
} // namespace
