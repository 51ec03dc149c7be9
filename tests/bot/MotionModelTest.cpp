#include "bot/MotionModel.hpp"

#include "bot/ContactSolver.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kDamping = 0.5f;
constexpr float kFriction = 0.4f;
constexpr float kRestitution = 0.6f;
constexpr float kCueRadius = 0.15f;
constexpr float kBallRadius = 0.125f;
/// The playing area's walls: inner faces and thickness, metres.
constexpr float kLeft = -3.875f;
constexpr float kRight = 3.875f;
constexpr float kTop = -2.875f;
constexpr float kBottom = 0.875f;
constexpr float kWallThickness = 0.25f;

/// A world with the table's four walls and the balls' physical values, and the same values
/// as the bot's motion model sees them.
class MotionModel : public ::testing::Test
{
protected:
    MotionModel() : world(b2Vec2(0.0f, 0.0f))
    {
        const float width = kRight - kLeft + 2.0f * kWallThickness;
        const float height = kBottom - kTop + 2.0f * kWallThickness;
        const float middleX = 0.5f * (kLeft + kRight);
        const float middleY = 0.5f * (kTop + kBottom);
        const float half = 0.5f * kWallThickness;
        wall(b2Vec2(kLeft - half, middleY), b2Vec2(half, 0.5f * height));
        wall(b2Vec2(kRight + half, middleY), b2Vec2(half, 0.5f * height));
        wall(b2Vec2(middleX, kTop - half), b2Vec2(0.5f * width, half));
        wall(b2Vec2(middleX, kBottom + half), b2Vec2(0.5f * width, half));

        rules.step = kTestTimeStep;
        rules.linearDamping = kDamping;
        rules.angularDamping = kDamping;
        rules.restitution = kRestitution;
        rules.friction = kFriction;
        rules.restitutionThreshold = 1.0f;
        rules.velocityIterations = kVelocityIterations;
        rules.positionIterations = kPositionIterations;
        rules.left = kLeft;
        rules.right = kRight;
        rules.top = kTop;
        rules.bottom = kBottom;
    }

    void wall(b2Vec2 centre, b2Vec2 halfSize)
    {
        b2BodyDef definition;
        definition.position = centre;
        b2Body* body = world.CreateBody(&definition);
        walls.push_back(body);
        b2PolygonShape box;
        box.SetAsBox(halfSize.x, halfSize.y);
        box.m_radius = 0.0f;
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = kFriction;
        fixture.restitution = kRestitution;
        body->CreateFixture(&fixture);
    }

    b2Body* ball(b2Vec2 position, float radius)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = position;
        definition.linearDamping = kDamping;
        definition.angularDamping = kDamping;
        b2Body* body = world.CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.friction = kFriction;
        fixture.restitution = kRestitution;
        body->CreateFixture(&fixture);
        return body;
    }

    static Disc discOf(const b2Body* body)
    {
        Disc disc;
        disc.position = body->GetPosition();
        disc.velocity = body->GetLinearVelocity();
        disc.angularVelocity = body->GetAngularVelocity();
        disc.radius = body->GetFixtureList()->GetShape()->m_radius;
        disc.mass = body->GetMass();
        return disc;
    }

    /// Steps the world and the two discs together, for at most a second, until the world's
    /// `object` moves faster than the square root of `leastSpeedSquared`; returns whether it did.
    /// On a step that begins with the discs touching, `hit` solves their contact before both
    /// move.
    template <class Hit>
    bool stepPairUntilMoving(Disc& cue, Disc& object, const b2Body* objectBody,
                             float leastSpeedSquared, Hit hit)
    {
        return stepUntil(world, 60,
                         [&]
                         {
                             const bool wasTouching = touching(cue, object);
                             damp(cue, rules);
                             if (wasTouching)
                                 hit();
                             advance(cue, rules);
                             advance(object, rules);
                             return objectBody->GetLinearVelocity().LengthSquared() >
                                    leastSpeedSquared;
                         });
    }

    b2World world;
    std::vector<const b2Body*> walls;
    PhysicsRules rules;
};
} // namespace

TEST_F(MotionModel, FollowsARollingBallStepForStep)
{
    b2Body* body = ball(b2Vec2(-2.0f, -1.0f), kCueRadius);
    body->SetLinearVelocity(b2Vec2(1.5f, 0.4f));
    Disc disc = discOf(body);

    for (int step = 0; step < 90; ++step)
    {
        stepWorld(world);
        damp(disc, rules);
        advance(disc, rules);
    }

    EXPECT_NEAR(disc.position.x, body->GetPosition().x, 1e-4f);
    EXPECT_NEAR(disc.position.y, body->GetPosition().y, 1e-4f);
    EXPECT_NEAR(disc.velocity.x, body->GetLinearVelocity().x, 1e-4f);
}

TEST_F(MotionModel, BouncesOffCushionsAsTheWorldDoes)
{
    // Fast and slow, steep and glancing: restitution only above the engine's threshold, the
    // ball sinking into the cushion before the bounce and friction along it.
    const b2Vec2 velocities[] = {{6.0f, 8.0f}, {-9.0f, -3.0f}, {0.5f, 0.6f}, {4.0f, 1.5f}};
    for (const b2Vec2& velocity : velocities)
    {
        b2Body* body = ball(b2Vec2(1.0f, 0.2f), kBallRadius);
        body->SetLinearVelocity(velocity);
        Disc disc = discOf(body);
        bool metCushion = false;
        for (int step = 0; step < 150; ++step)
        {
            stepWorld(world);
            damp(disc, rules);
            advance(disc, rules);
            for (const b2Body* cushion : walls)
                metCushion = metCushion || areTouching(world, body, cushion);
        }
        ASSERT_TRUE(metCushion) << velocity.x;
        EXPECT_NEAR(disc.position.x, body->GetPosition().x, 0.005f) << velocity.x;
        EXPECT_NEAR(disc.position.y, body->GetPosition().y, 0.005f) << velocity.x;
        world.DestroyBody(body);
    }
}

TEST_F(MotionModel, SendsACutBallOffAsTheWorldDoes)
{
    b2Body* object = ball(b2Vec2(0.0f, -1.0f), kBallRadius);
    b2Body* cue = ball(b2Vec2(-1.5f, -1.12f), kCueRadius);
    cue->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
    Disc cueDisc = discOf(cue);
    Disc objectDisc = discOf(object);

    // Both step until the world's contact starts; the model finds it where the circles overlap.
    ASSERT_TRUE(stepPairUntilMoving(cueDisc, objectDisc, object, 0.0f,
                                    [&] { collide(cueDisc, objectDisc, rules); }));

    EXPECT_NEAR(objectDisc.velocity.x, object->GetLinearVelocity().x, 1e-3f);
    EXPECT_NEAR(objectDisc.velocity.y, object->GetLinearVelocity().y, 1e-3f);
    EXPECT_NEAR(cueDisc.velocity.x, cue->GetLinearVelocity().x, 1e-3f);
    EXPECT_NEAR(cueDisc.velocity.y, cue->GetLinearVelocity().y, 1e-3f);
}

TEST_F(MotionModel, LetsACushionHoldTheBallItIsHitAgainst)
{
    // A ball frozen to the bottom cushion and hit towards it runs along the cushion.
    b2Body* object = ball(b2Vec2(0.0f, kBottom - kBallRadius), kBallRadius);
    stepWorld(world, 60);
    b2Body* cue = ball(b2Vec2(-0.9f, kBottom - kBallRadius - 0.5f), kCueRadius);
    cue->SetLinearVelocity(b2Vec2(3.0f, 1.7f));
    Disc cueDisc = discOf(cue);
    Disc objectDisc = discOf(object);

    ASSERT_TRUE(stepPairUntilMoving(cueDisc, objectDisc, object, 1e-6f,
                                    [&]
                                    {
                                        std::vector<Touch> touches = {
                                            discTouch(cueDisc, objectDisc)};
                                        for (const Touch& touch : cushionTouches(objectDisc, rules))
                                            touches.push_back(touch);
                                        solveTouches(touches, rules);
                                    }));

    EXPECT_NEAR(objectDisc.velocity.x, object->GetLinearVelocity().x, 1e-3f);
    EXPECT_NEAR(objectDisc.velocity.y, object->GetLinearVelocity().y, 1e-3f);
    EXPECT_NEAR(objectDisc.velocity.y, 0.0f, 1e-3f);
}

TEST_F(MotionModel, ForeseesWhereASlowBallFallsAsleepOnTheOpenTableAndAgainstACushion)
{
    // Balls the visit leaves rolling slowly, some still above the engine's sleep tolerance and
    // some below it, one of them rolling into the bottom cushion: where the world lets each come
    // to rest, asleep, is where the model says.
    struct Case
    {
        b2Vec2 position;
        b2Vec2 velocity;
    };
    const Case cases[] = {
        {{-1.0f, -1.0f}, {0.03f, 0.0f}},
        {{0.5f, -2.0f}, {-0.012f, 0.02f}},
        {{2.0f, 0.7f}, {0.0f, 0.045f}},
        {{-2.5f, -0.5f}, {0.006f, -0.003f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y);
        b2Body* body = ball(c.position, kBallRadius);
        body->SetLinearVelocity(c.velocity);
        Disc disc = discOf(body);
        rollToRest(disc, rules);

        ASSERT_TRUE(stepUntil(world, 600, [&] { return !body->IsAwake(); }));
        EXPECT_GT(b2Distance(body->GetPosition(), c.position), 0.002f);
        EXPECT_NEAR(disc.position.x, body->GetPosition().x, 1e-4f);
        EXPECT_NEAR(disc.position.y, body->GetPosition().y, 1e-4f);
        EXPECT_EQ(disc.velocity.LengthSquared(), 0.0f);
        world.DestroyBody(body);
    }
}
