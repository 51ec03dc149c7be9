#include "objects/Slider.hpp"

#include "game/GameManager.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kTimeStep = kUpdateInterval;
constexpr int kIterations = GameManager::kSolverIterations;
constexpr float kSpeed = 1.25f;
constexpr int kCooldown = 60;

/// The smallest turn between two rotations in degrees, whatever whole turns lie between them.
float degreesApart(float a, float b)
{
    return std::fabs(std::remainder(a - b, 360.0f));
}

/// The slider in front of the bottom-right pocket: its axis runs diagonally, so x and y both
/// change as it slides.
class TableSlider : public ::testing::Test
{
protected:
    b2World world{b2Vec2(0.0f, 0.0f)};
    Slider slider{
        &world, sf::Vector2f(3.5f, 0.5f), sf::Vector2f(1.0f, 0.125f), sf::Color::Magenta, -45,
        0.8f};

    float upperBound() const { return slider.centreX() + slider.range(); }
    float lowerBound() const { return slider.centreX() - slider.range(); }

    /// Puts the bar at `x` (on the slider's y and angle) between world steps.
    void placeBar(float x)
    {
        slider.movingBody->SetTransform(b2Vec2(x, 0.5f), slider.body->GetAngle());
    }

    void step()
    {
        world.Step(kTimeStep, kIterations, kIterations);
        slider.update();
    }
};

TEST_F(TableSlider, BuildsAnAnchorAndADampedBarOnAMotorisedAxis)
{
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(world.GetJointCount(), 1);

    b2Body* anchor = slider.body;
    b2Body* bar = slider.movingBody;
    EXPECT_EQ(anchor->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(anchor->GetAngle(), -45.0f * 0.017453f);
    EXPECT_EQ(bar->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(bar->GetAngle(), 0.0f);
    EXPECT_FLOAT_EQ(bar->GetLinearDamping(), 10.0f);
    for (b2Body* body : {anchor, bar})
    {
        EXPECT_FLOAT_EQ(body->GetPosition().x, 3.5f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, 0.5f);
        EXPECT_EQ(body->GetUserData().pointer, 0u);
    }

    // The anchor touches nothing; the bar is reached only by balls, the cue ball and the cube.
    b2Fixture* anchorFixture = anchor->GetFixtureList();
    EXPECT_EQ(anchorFixture->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(anchorFixture->GetFilterData().maskBits, 0x0000);
    b2Fixture* barFixture = bar->GetFixtureList();
    EXPECT_EQ(barFixture->GetFilterData().categoryBits, 0x0004);
    EXPECT_EQ(barFixture->GetFilterData().maskBits, 0x0002);
    EXPECT_FALSE(barFixture->IsSensor());

    b2AABB barBox;
    barFixture->GetShape()->ComputeAABB(&barBox, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    EXPECT_FLOAT_EQ(barBox.upperBound.x, 0.5f);
    EXPECT_FLOAT_EQ(barBox.upperBound.y, 0.0625f);
    EXPECT_FLOAT_EQ(barFixture->GetShape()->m_radius, 0.0f);
    b2AABB anchorBox;
    anchorFixture->GetShape()->ComputeAABB(&anchorBox, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    EXPECT_FLOAT_EQ(anchorBox.upperBound.x, 0.005f);
    EXPECT_FLOAT_EQ(anchorFixture->GetShape()->m_radius, 0.0f);

    b2PrismaticJoint* joint = slider.joint();
    EXPECT_EQ(joint->GetBodyA(), anchor);
    EXPECT_EQ(joint->GetBodyB(), bar);
    EXPECT_TRUE(joint->IsMotorEnabled());
    EXPECT_FALSE(joint->IsLimitEnabled());
    EXPECT_FLOAT_EQ(joint->GetMaxMotorForce(), 100.0f);
    EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), kSpeed);
    EXPECT_FLOAT_EQ(joint->GetLocalAxisA().x, 1.0f);
    EXPECT_FLOAT_EQ(joint->GetLocalAxisA().y, 0.0f);

    EXPECT_EQ(slider.getFillColor(), sf::Color::Magenta);
    EXPECT_EQ(slider.getSize(), sf::Vector2f(1.0f, 0.125f));
    EXPECT_EQ(slider.getOrigin(), sf::Vector2f(0.5f, 0.0625f));
    EXPECT_EQ(slider.getPosition(), sf::Vector2f(3.5f, 0.5f));
}

TEST(Slider, ReversesOnlyPastItsRange)
{
    // The rule alone, from either direction, and then a fresh slider's update, which moves at
    // +kSpeed and must hand the rule's speed to its joint.
    constexpr float kCentreX = 3.5f;
    constexpr float kRange = 0.8f;
    const float upper = kCentreX + kRange;
    const float lower = kCentreX - kRange;
    struct Case
    {
        const char* where;
        float x;
        float speedBefore;
        float speedAfter;
        int cooldownAfter;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"inside", kCentreX, -kSpeed, -kSpeed, 0},
        {"inside, moving right", kCentreX, kSpeed, kSpeed, 0},
        {"exactly on the upper bound", upper, kSpeed, kSpeed, 0},
        {"exactly on the lower bound", lower, -kSpeed, -kSpeed, 0},
        {"just past the upper bound", std::nextafter(upper, inf), kSpeed, -kSpeed, kCooldown},
        {"just past the lower bound", std::nextafter(lower, -inf), -kSpeed, kSpeed, kCooldown},
        {"past the lower bound, already moving in", lower - 0.1f, kSpeed, kSpeed, kCooldown},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        float speed = c.speedBefore;
        int cooldown = 0;
        Slider::turnRoundPastRange(c.x, kCentreX, kRange, speed, cooldown);
        EXPECT_EQ(speed, c.speedAfter);
        EXPECT_EQ(cooldown, c.cooldownAfter);

        if (c.speedBefore != kSpeed)
            continue;
        b2World world(b2Vec2(0.0f, 0.0f));
        Slider slider(&world, sf::Vector2f(kCentreX, 0.5f), sf::Vector2f(1.0f, 0.125f),
                      sf::Color::Magenta, -45, kRange);
        // A stale speed on the joint shows that the speed is handed over every update.
        slider.joint()->SetMotorSpeed(0.0f);
        slider.movingBody->SetTransform(b2Vec2(c.x, 0.5f), slider.body->GetAngle());

        slider.update();

        EXPECT_EQ(slider.speed(), c.speedAfter);
        EXPECT_EQ(slider.reverseCooldown(), c.cooldownAfter);
        EXPECT_EQ(slider.joint()->GetMotorSpeed(), c.speedAfter);
    }
}

TEST_F(TableSlider, SkipsTheTestForFiftyNineUpdatesAfterAReversal)
{
    placeBar(upperBound() + 0.1f);
    slider.update();
    ASSERT_EQ(slider.speed(), -kSpeed);

    // Beyond the other bound at once: the test stays off until the 60th update.
    placeBar(lowerBound() - 0.1f);
    for (int update = 1; update < kCooldown; ++update)
    {
        slider.update();
        ASSERT_EQ(slider.speed(), -kSpeed) << "update " << update;
        ASSERT_EQ(slider.joint()->GetMotorSpeed(), -kSpeed) << "update " << update;
    }
    EXPECT_EQ(slider.reverseCooldown(), 1);

    slider.update();
    EXPECT_EQ(slider.speed(), kSpeed);
    EXPECT_EQ(slider.joint()->GetMotorSpeed(), kSpeed);
    EXPECT_EQ(slider.reverseCooldown(), kCooldown);
}

TEST(Slider, HeldBeyondABoundKeepsPointingInward)
{
    struct Side
    {
        const char* name;
        float x;
        float inward;
    };
    // A fresh slider moves at +kSpeed: out through the upper bound, in through the lower.
    const Side sides[] = {
        {"beyond the upper bound", 3.5f + 0.8f + 0.2f, -kSpeed},
        {"beyond the lower bound", 3.5f - 0.8f - 0.2f, kSpeed},
    };
    for (const Side& side : sides)
    {
        SCOPED_TRACE(side.name);
        b2World world(b2Vec2(0.0f, 0.0f));
        Slider slider(&world, sf::Vector2f(3.5f, 0.5f), sf::Vector2f(1.0f, 0.125f),
                      sf::Color::Magenta, -45, 0.8f);
        // Three full cooldowns with the bar held in place (as a ball pinning it would).
        for (int update = 0; update < 3 * kCooldown; ++update)
        {
            world.Step(kTimeStep, kIterations, kIterations);
            slider.movingBody->SetTransform(b2Vec2(side.x, 0.5f), slider.body->GetAngle());
            slider.update();
            ASSERT_EQ(slider.speed(), side.inward) << "update " << update;
            ASSERT_EQ(slider.joint()->GetMotorSpeed(), side.inward) << "update " << update;
            if (update % kCooldown == 0)
            {
                EXPECT_EQ(slider.reverseCooldown(), kCooldown) << "update " << update;
            }
        }
    }
}

TEST(Slider, NeverReversesOnAVerticalAxis)
{
    for (const int angle : {90, -90})
    {
        SCOPED_TRACE(angle);
        b2World world(b2Vec2(0.0f, 0.0f));
        Slider slider(&world, sf::Vector2f(0.0f, 0.0f), sf::Vector2f(1.0f, 0.125f),
                      sf::Color::Magenta, angle, 0.5f);
        for (int update = 0; update < 300; ++update)
        {
            world.Step(kTimeStep, kIterations, kIterations);
            slider.update();
            ASSERT_EQ(slider.speed(), kSpeed) << "update " << update;
            ASSERT_EQ(slider.reverseCooldown(), 0) << "update " << update;
        }
        // Five seconds along y, down the screen for +90 and up for -90, while x stays put.
        const b2Vec2 position = slider.movingBody->GetPosition();
        EXPECT_NEAR(position.x, 0.0f, 0.01f);
        EXPECT_GT(position.y * static_cast<float>(angle / 90), 5.0f);
    }
}

TEST_F(TableSlider, RunsBackAndForthAlongItsAxis)
{
    const float axisAngle = -45.0f * 0.017453f;
    bool leftTheRange = false;
    bool reenteredTheRange = false;
    int reversals = 0;
    float lastSpeed = slider.speed();
    for (int update = 0; update < 20 * 60; ++update)
    {
        step();
        const b2Vec2 position = slider.movingBody->GetPosition();
        const bool inside = position.x >= lowerBound() && position.x <= upperBound();
        leftTheRange = leftTheRange || !inside;
        reenteredTheRange = reenteredTheRange || (leftTheRange && inside);
        if (slider.speed() != lastSpeed)
        {
            // Each reversal points back towards the side the bar came from.
            EXPECT_EQ(slider.speed(), -lastSpeed) << "update " << update;
            EXPECT_EQ(slider.speed() < 0.0f, position.x > upperBound()) << "update " << update;
            lastSpeed = slider.speed();
            ++reversals;
        }
        ASSERT_EQ(slider.joint()->GetMotorSpeed(), slider.speed());

        // The bar stays on the axis through the anchor and the rectangle follows it.
        EXPECT_NEAR(position.y - 0.5f, (position.x - 3.5f) * std::tan(axisAngle), 1e-3f);
        EXPECT_EQ(slider.getPosition(), sf::Vector2f(position.x, position.y));
        EXPECT_NEAR(degreesApart(slider.getRotation(), slider.movingBody->GetAngle() * 57.29577f),
                    0.0f, 1e-3f);
        if (update >= 60)
        {
            EXPECT_NEAR(slider.movingBody->GetAngle(), axisAngle, 1e-3f) << "update " << update;
        }
    }
    EXPECT_TRUE(leftTheRange);
    EXPECT_TRUE(reenteredTheRange);
    // About 3.6 s per round trip: five reversals in twenty seconds.
    EXPECT_GE(reversals, 4);
}

TEST(Slider, CopiesShareTheBodiesAndTheJoint)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const Slider placeholder;
    EXPECT_EQ(placeholder.body, nullptr);
    EXPECT_EQ(placeholder.movingBody, nullptr);
    EXPECT_EQ(placeholder.joint(), nullptr);
    EXPECT_EQ(placeholder.speed(), kSpeed);
    EXPECT_EQ(placeholder.reverseCooldown(), 0);
    EXPECT_FALSE(placeholder.isDynamic);

    Slider member;
    {
        const Slider built(&world, sf::Vector2f(1.0f, 2.0f), sf::Vector2f(1.0f, 0.125f),
                           sf::Color::Magenta, 0, 0.5f);
        member = built;
        const Slider copy(built);
        EXPECT_EQ(copy.body, built.body);
        EXPECT_EQ(copy.movingBody, built.movingBody);
        EXPECT_EQ(copy.joint(), built.joint());
    }
    // The temporaries are gone; the world still holds exactly what the one constructor made.
    EXPECT_EQ(world.GetBodyCount(), 2);
    EXPECT_EQ(world.GetJointCount(), 1);
    ASSERT_NE(member.joint(), nullptr);
    EXPECT_EQ(world.GetJointList(), member.joint());
    EXPECT_EQ(member.joint()->GetBodyA(), member.body);
    EXPECT_EQ(member.joint()->GetBodyB(), member.movingBody);
    EXPECT_EQ(member.centreX(), 1.0f);
    EXPECT_EQ(member.range(), 0.5f);

    for (int update = 0; update < 30; ++update)
    {
        world.Step(kTimeStep, kIterations, kIterations);
        member.update();
    }
    EXPECT_GT(member.movingBody->GetPosition().x, 1.2f);
}
} // namespace
