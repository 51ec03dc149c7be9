#include "objects/Trapdoor.hpp"

#include "game/GameManager.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
constexpr float kTimeStep = kUpdateInterval;
constexpr int kIterations = GameManager::kSolverIterations;
/// The game's degree factor, a little less than pi / 180.
constexpr float kRadiansPerDegree = 0.017453f;
constexpr float kFlapSpeed = 6.28308f;
/// How close a flap driven against a limit comes to it, radians: the engine lets a joint rest
/// up to its angular slop (2 degrees) past a limit, and the flap settles there when it starts
/// outside its limits.
constexpr float kAngleTolerance = 0.04f;
const sf::Vector2f kHinge(-2.8f, 0.9f);
const sf::Vector2f kFlapSize(0.75f, 0.1f);

/// The smallest turn between two rotations in degrees, whatever whole turns lie between them.
float degreesApart(float a, float b)
{
    return std::fabs(std::remainder(a - b, 360.0f));
}

/// One way of hanging the flap: which end is hinged and where it opens to.
struct Hinge
{
    const char* name;
    bool flipped;
    /// The hinged end in the flap's own frame.
    float hingedEndX;
    float openDegrees;
    float openingSpeed;
};

const Hinge kHinges[] = {
    {"Unflipped", false, kFlapSize.x / 2.0f, 0.0f, -kFlapSpeed},
    {"Flipped", true, -kFlapSize.x / 2.0f, 90.0f, kFlapSpeed},
};

void PrintTo(const Hinge& hinge, std::ostream* out)
{
    *out << hinge.name;
}

class TrapdoorHinge : public ::testing::TestWithParam<Hinge>
{
protected:
    b2World world{b2Vec2(0.0f, 0.0f)};
    Trapdoor trapdoor{&world, kHinge, kFlapSize, sf::Color(255, 127, 0), 45, GetParam().flipped};

    float flapAngle() const { return trapdoor.movingBody->GetAngle(); }
    float shutAngle() const { return 45.0f * kRadiansPerDegree; }
    float openAngle() const { return GetParam().openDegrees * kRadiansPerDegree; }
    bool motorOn() const { return trapdoor.revoluteJoint()->IsMotorEnabled(); }
    float motorSpeed() const { return trapdoor.revoluteJoint()->GetMotorSpeed(); }

    void run(int updates)
    {
        for (int update = 0; update < updates; ++update)
        {
            world.Step(kTimeStep, kIterations, kIterations);
            trapdoor.update();
        }
    }

    /// The flap's hinged end stays on the anchor and the rectangle follows the flap.
    void expectOnItsHinge() const
    {
        const b2Vec2 end = trapdoor.movingBody->GetWorldPoint(b2Vec2(GetParam().hingedEndX, 0.0f));
        EXPECT_NEAR(end.x, kHinge.x, 2e-3f);
        EXPECT_NEAR(end.y, kHinge.y, 2e-3f);
        const b2Vec2 centre = trapdoor.movingBody->GetPosition();
        EXPECT_EQ(trapdoor.getPosition(), sf::Vector2f(centre.x, centre.y));
        EXPECT_NEAR(degreesApart(trapdoor.getRotation(), flapAngle() * 57.29577f), 0.0f, 1e-3f);
    }
};

TEST_P(TrapdoorHinge, IsBuiltShutAtItsAngleWithTheMotorOn)
{
    const Hinge& hinge = GetParam();
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_EQ(trapdoor.flipped, hinge.flipped);
    EXPECT_TRUE(trapdoor.closing);

    EXPECT_EQ(trapdoor.body->GetType(), b2_staticBody);
    EXPECT_EQ(trapdoor.movingBody->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(trapdoor.movingBody->GetAngularDamping(), 1.0f);
    EXPECT_EQ(trapdoor.body->GetUserData().pointer, 0u);
    EXPECT_EQ(trapdoor.movingBody->GetUserData().pointer, 0u);

    // The anchor touches nothing; the flap meets balls and (through bit 0x0002) the other flap.
    b2Fixture* anchor = trapdoor.body->GetFixtureList();
    EXPECT_EQ(anchor->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(anchor->GetFilterData().maskBits, 0x0000);
    b2AABB anchorBox;
    anchor->GetShape()->ComputeAABB(&anchorBox, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    EXPECT_FLOAT_EQ(anchorBox.upperBound.x, 0.01f);
    b2Fixture* flap = trapdoor.movingBody->GetFixtureList();
    EXPECT_EQ(flap->GetFilterData().categoryBits, 0x0016);
    EXPECT_EQ(flap->GetFilterData().maskBits, 0x0002);
    EXPECT_FLOAT_EQ(flap->GetShape()->m_radius, 0.0f);

    b2RevoluteJoint* joint = trapdoor.revoluteJoint();
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 100.0f);
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), -hinge.openingSpeed);
    EXPECT_FLOAT_EQ(joint->GetLocalAnchorB().x, hinge.hingedEndX);
    EXPECT_FLOAT_EQ(std::fmin(joint->GetLowerLimit(), joint->GetUpperLimit()),
                    std::fmin(shutAngle(), openAngle()));
    EXPECT_FLOAT_EQ(std::fmax(joint->GetLowerLimit(), joint->GetUpperLimit()),
                    std::fmax(shutAngle(), openAngle()));

    EXPECT_EQ(trapdoor.getSize(), kFlapSize);
    EXPECT_EQ(trapdoor.getOrigin(), kFlapSize / 2.0f);
    EXPECT_EQ(trapdoor.getFillColor(), sf::Color(255, 127, 0));

    run(60);
    EXPECT_NEAR(flapAngle(), shutAngle(), kAngleTolerance);
    EXPECT_TRUE(motorOn());
    expectOnItsHinge();
}

TEST_P(TrapdoorHinge, OpensFiveUpdatesAfterActivationAndShutsOnDeactivation)
{
    run(60);
    trapdoor.activate();
    EXPECT_FALSE(motorOn());
    EXPECT_FLOAT_EQ(motorSpeed(), GetParam().openingSpeed);
    EXPECT_FALSE(trapdoor.closing);

    for (int update = 1; update <= 5; ++update)
    {
        run(1);
        EXPECT_EQ(motorOn(), update == 5) << "update " << update;
    }
    run(60);
    EXPECT_NEAR(flapAngle(), openAngle(), kAngleTolerance);
    EXPECT_TRUE(motorOn());
    EXPECT_FLOAT_EQ(motorSpeed(), GetParam().openingSpeed);
    expectOnItsHinge();

    // Driven back at once: the motor stays on, now turning the other way.
    trapdoor.deactivate();
    EXPECT_TRUE(motorOn());
    EXPECT_FLOAT_EQ(motorSpeed(), -GetParam().openingSpeed);
    run(60);
    EXPECT_NEAR(flapAngle(), shutAngle(), kAngleTolerance);
    EXPECT_TRUE(motorOn());
    expectOnItsHinge();
}

TEST_P(TrapdoorHinge, ActivationWhileOpenRestartsTheDelay)
{
    run(60);
    trapdoor.activate();
    run(8);
    ASSERT_TRUE(motorOn());

    trapdoor.activate();
    EXPECT_FALSE(motorOn());
    for (int update = 1; update <= 5; ++update)
    {
        run(1);
        EXPECT_EQ(motorOn(), update == 5) << "update " << update;
    }
}

TEST_P(TrapdoorHinge, ContactShorterThanFiveUpdatesLeavesTheFlapLoose)
{
    for (int updatesHeld = 0; updatesHeld < 5; ++updatesHeld)
    {
        SCOPED_TRACE("held for " + std::to_string(updatesHeld) + " updates");
        run(60);
        trapdoor.activate();
        run(updatesHeld);
        trapdoor.deactivate();
        EXPECT_TRUE(trapdoor.closing);
        EXPECT_FLOAT_EQ(motorSpeed(), -GetParam().openingSpeed);
        for (int update = 0; update < 30; ++update)
        {
            run(1);
            ASSERT_FALSE(motorOn()) << "update " << update;
        }

        // Loose, a knock swings the flap all the way to the open limit, where it bounces; a
        // running motor would stop it at once.
        trapdoor.movingBody->ApplyAngularImpulse(std::copysign(20.0f, openAngle() - shutAngle()) *
                                                     trapdoor.movingBody->GetInertia(),
                                                 true);
        float closestToOpen = std::fabs(flapAngle() - openAngle());
        for (int update = 0; update < 30; ++update)
        {
            run(1);
            closestToOpen = std::fmin(closestToOpen, std::fabs(flapAngle() - openAngle()));
        }
        EXPECT_LT(closestToOpen, kAngleTolerance);
        EXPECT_FALSE(motorOn());
        expectOnItsHinge();

        // The next contact starts the sequence over and the flap opens.
        trapdoor.activate();
        run(65);
        EXPECT_TRUE(motorOn());
        EXPECT_NEAR(flapAngle(), openAngle(), kAngleTolerance);

        // Shut it again for the next round.
        trapdoor.deactivate();
    }
}

TEST_P(TrapdoorHinge, CountNearItsMaximumWhileShutNeitherOverflowsNorChangesTheFlap)
{
    // Years of play with the trapdoor shut would have carried the count this far.
    run(60);
    trapdoor.updateCount = std::numeric_limits<int>::max() - 1;
    run(3);
    EXPECT_GE(trapdoor.updateCount, 5);
    EXPECT_TRUE(motorOn());
    EXPECT_NEAR(flapAngle(), shutAngle(), kAngleTolerance);

    // The next contact still waits its five updates.
    trapdoor.activate();
    for (int update = 1; update <= 5; ++update)
    {
        run(1);
        EXPECT_EQ(motorOn(), update == 5) << "update " << update;
    }
}

INSTANTIATE_TEST_SUITE_P(Trapdoor, TrapdoorHinge, ::testing::ValuesIn(kHinges),
                         [](const ::testing::TestParamInfo<Hinge>& info)
                         { return std::string(info.param.name); });

TEST(Trapdoor, CopiesShareTheBodiesAndTheJoint)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const Trapdoor placeholder;
    EXPECT_EQ(placeholder.body, nullptr);
    EXPECT_EQ(placeholder.movingBody, nullptr);
    EXPECT_EQ(placeholder.revoluteJoint(), nullptr);
    EXPECT_EQ(placeholder.updateCount, 0);
    EXPECT_TRUE(placeholder.closing);
    EXPECT_FALSE(placeholder.flipped);

    Trapdoor member;
    {
        const Trapdoor built(&world, kHinge, kFlapSize, sf::Color(255, 127, 0), 45, true);
        member = built;
        const Trapdoor copy(built);
        EXPECT_EQ(copy.body, built.body);
        EXPECT_EQ(copy.movingBody, built.movingBody);
        EXPECT_EQ(copy.revoluteJoint(), built.revoluteJoint());
    }
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(world.GetJointCount(), 1);
    EXPECT_TRUE(member.flipped);
    EXPECT_EQ(member.revoluteJoint()->GetBodyA(), member.body);
    EXPECT_EQ(member.revoluteJoint()->GetBodyB(), member.movingBody);

    // The assigned member works the one flap in the world.
    member.activate();
    for (int update = 0; update < 65; ++update)
    {
        world.Step(kTimeStep, kIterations, kIterations);
        member.update();
    }
    EXPECT_NEAR(member.movingBody->GetAngle(), 90.0f * kRadiansPerDegree, kAngleTolerance);
}
} // namespace
