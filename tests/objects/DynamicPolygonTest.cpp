/*
 * Builds balls, cubes and cue balls from shape definitions in Box2D worlds without gravity, and
 * checks body, drawn shape and printed output against worked values. A test typically makes its
 * own world, constructs an object through one of the small factories, changes it through its
 * methods or directly through its body pointer, then reads both sides back. Bodies live in the
 * world, so the world is declared before the objects that point into it. Pocketing is triggered by
 * a direct call here, as no contact listener is installed. The last tests change or rely on the
 * working directory, because the font is looked up relative to it.
 */
#include "objects/DynamicPolygon.hpp"

#include "objects/Block.hpp"
#include "objects/CollisionFilter.hpp"
#include "objects/WhiteBall.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const b2Vec2 kZero(0.0f, 0.0f);

// The object is returned as a temporary, which C++17 builds straight in the caller's variable, so
// no copy of it is made on the way out. The world must outlive any use of the returned object's
// body.
DynamicPolygon makeBall(b2World& world, sf::Vector2f position, int number)
{
    return DynamicPolygon(&world, ballDef(position, number));
}

DynamicPolygon makeCube(b2World& world, sf::Vector2f position)
{
    return DynamicPolygon(&world, cubeDef(position));
}

WhiteBall makeWhiteBall(b2World& world, sf::Vector2f position)
{
    return WhiteBall(&world, cueBallDef(position));
}

/// The mass of a cue ball of radius 0.15 and density 1: about 0.0707 kg.
const float kWhiteBallMass = b2_pi * 0.15f * 0.15f;

// Searches all vertices instead of comparing by index, because Box2D computes a convex hull from
// the points it is given and may store them in another order. The tolerance of 1e-5 absorbs
// rounding in the sines and cosines of the corners.
bool isBodyVertex(const b2PolygonShape& polygon, b2Vec2 point)
{
    for (int i = 0; i < polygon.m_count; ++i)
    {
        if (b2Distance(polygon.m_vertices[i], point) < 1e-5f)
            return true;
    }
    return false;
}
} // namespace

TEST(DynamicPolygon, FewerThanThreePointsMakeACircleBallDrawnWithThirtyPoints)
{
    // A negative count, zero and 2, the largest count that still cannot form a polygon, must all
    // lead to the same circle.
    for (const int pointCount : {-1, 0, 2})
    {
        SCOPED_TRACE(pointCount);
        b2World world(b2Vec2(0.0f, 0.0f));
        DynamicPolygonDef def = shapeDef({-2.75f, -1.0f}, 0.15f, pointCount);
        def.textureRect = sf::IntRect(896, 656, 128, 128);
        def.pocketable = true;
        def.number = 4;
        const DynamicPolygon ball(&world, def);

        EXPECT_TRUE(ball.isDynamic);
        EXPECT_TRUE(ball.pocketable);
        EXPECT_FALSE(ball.pocketed);
        EXPECT_FALSE(ball.respawnPending);
        EXPECT_EQ(ball.number, 4);
        EXPECT_EQ(ball.spawnPosition, sf::Vector2f(-2.75f, -1.0f));

        ASSERT_NE(ball.body, nullptr);
        EXPECT_EQ(ball.body->GetType(), b2_dynamicBody);
        EXPECT_EQ(ball.body->GetPosition(), b2Vec2(-2.75f, -1.0f));
        EXPECT_EQ(ball.body->GetAngle(), 0.0f);
        EXPECT_FLOAT_EQ(ball.body->GetLinearDamping(), 0.5f);
        EXPECT_FLOAT_EQ(ball.body->GetAngularDamping(), 0.5f);
        // Box2D derives the mass from density times area, so radius 0.15 and density 1 give pi *
        // 0.0225, or about 0.0707. A wrong radius or density would show here even if the other
        // getters agreed.
        EXPECT_NEAR(ball.body->GetMass(), kWhiteBallMass, 1e-6f);

        const b2Fixture* fixture = ball.body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        // A single fixture matters because other tests read only the head of the fixture list and
        // take it for the whole body.
        EXPECT_EQ(fixture->GetNext(), nullptr);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
        const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
        EXPECT_FLOAT_EQ(circle->m_radius, 0.15f);
        EXPECT_EQ(circle->m_p, kZero);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, collision::kBallCategory);
        EXPECT_EQ(fixture->GetFilterData().maskBits, collision::kBallMask);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        EXPECT_FALSE(fixture->IsSensor());
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.6f);

        // Thirty is the number of points SFML draws the circle with; it is independent of the
        // point count in the definition, which only selected the circle.
        EXPECT_EQ(ball.getPointCount(), 30u);
        EXPECT_FLOAT_EQ(ball.getRadius(), 0.15f);
        // SFML lays out a circle's points in a box from 0 to twice the radius. An origin of one
        // radius on both axes puts the centre at the shape's position, which is what lets the
        // position equal the body's.
        EXPECT_EQ(ball.getOrigin(), sf::Vector2f(0.15f, 0.15f));
        EXPECT_EQ(ball.getPosition(), sf::Vector2f(-2.75f, -1.0f));
        EXPECT_EQ(ball.getTextureRect(), sf::IntRect(896, 656, 128, 128));
    }
}

TEST(DynamicPolygon, TheCubeIsASquareStandingOnACornerInBodyAndDrawing)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const DynamicPolygon cube = makeCube(world, {0.0f, 0.0f});
    // Listed in the order SFML numbers its points: the first at the smallest y, then on towards
    // positive x. The loop below compares by index, so this order has to be kept. Each corner is
    // 0.25 from the centre, which makes the sides 0.25 * sqrt(2), about 0.354.
    const b2Vec2 corners[] = {{0.0f, -0.25f}, {0.25f, 0.0f}, {0.0f, 0.25f}, {-0.25f, 0.0f}};

    ASSERT_EQ(cube.body->GetFixtureList()->GetType(), b2Shape::e_polygon);
    const auto& polygon =
        *static_cast<const b2PolygonShape*>(cube.body->GetFixtureList()->GetShape());
    ASSERT_EQ(polygon.m_count, 4);
    // The engine's default skin is kept, unlike the static boxes.
    EXPECT_FLOAT_EQ(polygon.m_radius, b2_polygonRadius);
    // Pins the engine constant itself, so a Box2D build with a different polygon skin fails here
    // and not through slightly shifted contacts elsewhere.
    EXPECT_FLOAT_EQ(polygon.m_radius, 0.01f);
    EXPECT_EQ(cube.body->GetFixtureList()->GetFilterData().categoryBits, collision::kBallCategory);
    EXPECT_EQ(cube.body->GetFixtureList()->GetFilterData().maskBits, collision::kBallMask);

    ASSERT_EQ(cube.getPointCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Points are relative to the shape's local box, so subtracting the origin gives
        // coordinates about the centre, the same frame as the body's vertices.
        const sf::Vector2f drawn = cube.getPoint(i) - cube.getOrigin();
        EXPECT_NEAR(drawn.x, corners[i].x, 1e-6f);
        EXPECT_NEAR(drawn.y, corners[i].y, 1e-6f);
        EXPECT_TRUE(isBodyVertex(polygon, corners[i]));
    }
}

TEST(DynamicPolygon, PolygonBodiesHaveTheDrawnCornersStartingStraightUp)
{
    // The range runs from the smallest polygon to 8, the most vertices Box2D accepts in a polygon
    // by default.
    for (const int pointCount : {3, 5, 8})
    {
        SCOPED_TRACE(pointCount);
        b2World world(b2Vec2(0.0f, 0.0f));
        const DynamicPolygon shape(&world, shapeDef({1.0f, 1.0f}, 0.4f, pointCount));

        ASSERT_EQ(shape.getPointCount(), static_cast<std::size_t>(pointCount));
        const auto& polygon =
            *static_cast<const b2PolygonShape*>(shape.body->GetFixtureList()->GetShape());
        ASSERT_EQ(polygon.m_count, pointCount);
        // SFML's y axis points down the screen, so a corner straight up has a negative y: (0,
        // -0.4) for radius 0.4.
        const sf::Vector2f first = shape.getPoint(0) - shape.getOrigin();
        EXPECT_NEAR(first.x, 0.0f, 1e-6f);
        EXPECT_NEAR(first.y, -0.4f, 1e-6f);
        for (std::size_t i = 0; i < shape.getPointCount(); ++i)
        {
            const sf::Vector2f drawn = shape.getPoint(i) - shape.getOrigin();
            // The counts are already equal and the drawn corners are distinct, so finding each of
            // them among the vertices means the two outlines are the same.
            EXPECT_TRUE(isBodyVertex(polygon, b2Vec2(drawn.x, drawn.y))) << "corner " << i;
        }
    }
}

TEST(DynamicPolygon, UpdateMakesTheShapeFollowTheBody)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    DynamicPolygon cube = makeCube(world, {0.0f, 0.0f});
    WhiteBall whiteBall = makeWhiteBall(world, {-2.75f, -1.0f});

    struct Case
    {
        PhysicalObject* object;
        b2Body* body;
        b2Vec2 position;
        float angle;
        float rotationDegrees;
    };
    // The angle goes from radians to degrees, and SFML keeps rotations in the range 0 to 360. So
    // 0.5 rad gives 28.648, while -0.5 rad gives 360 - 28.648 = 331.352. The cube appears twice to
    // show that a second update replaces the first.
    const Case cases[] = {
        {&cube, cube.body, {1.0f, 2.0f}, 0.5f, 28.64789f},
        {&cube, cube.body, {-0.5f, 0.25f}, -0.5f, 331.3521f},
        {&whiteBall, whiteBall.body, {3.0f, -2.0f}, 1.0f, 57.29577f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotationDegrees);
        // Setting the transform takes effect at once, so no world step is needed before the
        // update.
        c.body->SetTransform(c.position, c.angle);
        // Called through the base pointer, so this also covers the virtual dispatch for both the
        // plain object and the cue ball.
        c.object->update();
        const auto& shape = dynamic_cast<const DynamicPolygon&>(*c.object);
        EXPECT_EQ(shape.getPosition(), sf::Vector2f(c.position.x, c.position.y));
        EXPECT_NEAR(shape.getRotation(), c.rotationDegrees, 1e-3f);
    }
}

TEST(DynamicPolygon, DriveSetsBothVelocitiesAndWakesOnlyForMotion)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    DynamicPolygon cube = makeCube(world, {0.0f, 0.0f});

    // Box2D also clears both velocities when a body is put to sleep, so the body starts this check
    // at zero.
    cube.body->SetAwake(false);
    cube.drive(kZero, 0.0f);
    EXPECT_FALSE(cube.body->IsAwake());
    EXPECT_EQ(cube.body->GetLinearVelocity(), kZero);
    EXPECT_EQ(cube.body->GetAngularVelocity(), 0.0f);

    // A non-zero velocity wakes a sleeping body in Box2D; without that the body would stay frozen
    // through the following steps.
    cube.drive(b2Vec2(1.0f, -0.5f), 0.75f);
    EXPECT_TRUE(cube.body->IsAwake());
    EXPECT_EQ(cube.body->GetLinearVelocity(), b2Vec2(1.0f, -0.5f));
    EXPECT_EQ(cube.body->GetAngularVelocity(), 0.75f);

    // Sleeping wipes the velocities from the previous drive, so only the spin of -1 can be what
    // wakes the body this time. The linear part is zero on purpose.
    cube.body->SetAwake(false);
    cube.drive(kZero, -1.0f);
    EXPECT_TRUE(cube.body->IsAwake());
    EXPECT_EQ(cube.body->GetAngularVelocity(), -1.0f);
}

TEST(DynamicPolygon, APocketedBallIsMarkedAndFilteredOut)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    DynamicPolygon ball = makeBall(world, {0.0f, 0.0f}, 7);

    // Starts after the ball exists, so anything printed during construction stays out of the
    // captured text.
    CoutCapture out;
    ball.enterPocket();

    EXPECT_EQ(out.text(), "pocketed 7\n");
    EXPECT_TRUE(ball.pocketed);
    EXPECT_FALSE(ball.respawnPending);
    const b2Filter filter = ball.body->GetFixtureList()->GetFilterData();
    // With group 0, two fixtures collide only if each one's mask contains the other's category.
    // Zero in both fields therefore rules out a contact with any other fixture whatever that one's
    // bits are. The group has to stay 0, since a shared positive group would override the masks.
    EXPECT_EQ(filter.categoryBits, 0);
    EXPECT_EQ(filter.maskBits, 0);
    EXPECT_EQ(filter.groupIndex, 0);
}

TEST(DynamicPolygon, APocketedBallPassesThroughWallsAndBalls)
{
    for (const bool obstacleIsWall : {true, false})
    {
        // The run in play is the control: it shows that the obstacle really stands in the way, so
        // passing it when pocketed means something.
        for (const bool pocketed : {false, true})
        {
            SCOPED_TRACE(std::string(obstacleIsWall ? "wall" : "ball") +
                         (pocketed ? ", pocketed" : ", in play"));
            b2World world(b2Vec2(0.0f, 0.0f));
            DynamicPolygon ball = makeBall(world, {0.0f, 0.0f}, 9);
            std::unique_ptr<Block> wall;
            std::unique_ptr<DynamicPolygon> other;
            if (obstacleIsWall)
                wall = std::make_unique<Block>(&world, sf::Vector2f(1.0f, 0.0f),
                                               sf::Vector2f(0.25f, 2.0f), nullptr,
                                               sf::IntRect(0, 0, 1, 1));
            else
                other = std::make_unique<DynamicPolygon>(makeBall(world, {1.0f, 0.0f}, 3));

            if (pocketed)
            {
                // Swallows the pocket message and lasts only for this block, so later output is
                // untouched.
                const CoutCapture quiet;
                ball.enterPocket();
            }
            ball.body->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
            stepWorld(world, 60);

            const float x = ball.body->GetPosition().x;
            // A struck ball rolls on, so its present position is the limit; the wall is static and
            // stays at 1.
            const float obstacleX = other ? other->body->GetPosition().x : 1.0f;
            if (pocketed)
            {
                // Wall and resting ball both end at x = 1.125. With the moving ball's own radius
                // of 0.125, a centre beyond 1.25 means it has come out completely on the far side.
                EXPECT_GT(x, 1.25f);
            }
            else
            {
                EXPECT_LT(x, obstacleX);
            }
            if (other)
            {
                // The struck ball is pushed only by a ball still in play.
                EXPECT_EQ(other->body->GetLinearVelocity().x > 0.5f, !pocketed);
            }
        }
    }
}

TEST(DynamicPolygon, TheCueBallAndTheCubeRespawnStillAtTheirStartOnTheNextUpdate)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    WhiteBall whiteBall = makeWhiteBall(world, {-2.75f, -1.0f});
    DynamicPolygon cube = makeCube(world, {0.0f, 0.0f});

    // The cast gives both list elements the same pointer type, without which the type of the
    // braced list could not be deduced.
    for (DynamicPolygon* object : {static_cast<DynamicPolygon*>(&whiteBall), &cube})
    {
        SCOPED_TRACE(object->number);
        const sf::Vector2f spawn = object->spawnPosition;
        b2Body* body = object->body;
        // Position, angle, velocity and spin are all set away from their start values, so each one
        // that is not reset fails its own check below.
        body->SetTransform(b2Vec2(3.0f, 0.5f), 1.0f);
        body->SetLinearVelocity(b2Vec2(2.0f, -1.0f));
        body->SetAngularVelocity(3.0f);

        CoutCapture out;
        object->enterPocket();
        EXPECT_EQ(out.text(), "Respawn?\n");
        EXPECT_TRUE(object->respawnPending);
        EXPECT_FALSE(object->pocketed);
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits, collision::kBallCategory);
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().maskBits, collision::kBallMask);
        // Inside a world step nothing may move: the body waits for the update.
        EXPECT_EQ(body->GetPosition(), b2Vec2(3.0f, 0.5f));

        // One update puts the body back and then copies it to the shape; in the opposite order the
        // drawn position would lag behind until the next update.
        object->update();
        EXPECT_FALSE(object->respawnPending);
        EXPECT_EQ(body->GetPosition(), b2Vec2(spawn.x, spawn.y));
        EXPECT_EQ(body->GetAngle(), 0.0f);
        EXPECT_EQ(body->GetLinearVelocity(), kZero);
        EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
        EXPECT_EQ(object->getPosition(), spawn);
        EXPECT_EQ(object->getRotation(), 0.0f);

        // A velocity left over from before the respawn would carry the body off its start during
        // these steps.
        stepWorld(world, 10);
        EXPECT_NEAR(body->GetPosition().x, spawn.x, 1e-6f);
        EXPECT_NEAR(body->GetPosition().y, spawn.y, 1e-6f);

        // Once done, a later update only follows the body again.
        body->SetTransform(b2Vec2(1.0f, 1.0f), 0.0f);
        object->update();
        EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 1.0f));
        // Still just the one line from entering the pocket: neither update printed anything.
        EXPECT_EQ(out.lines().size(), 1u);
    }
}

TEST(WhiteBall, IsAtRestOnlyBelowATenthOfAMetrePerSecond)
{
    struct Case
    {
        b2Vec2 velocity;
        bool atRest;
    };
    // The limit is strict, so exactly 0.1 counts as moving. The diagonal cases show that the
    // length decides, not the single components: 0.0707 on both axes gives 0.09998, at rest, while
    // 0.0708 gives 0.10013, moving.
    const Case cases[] = {
        {{0.0f, 0.0f}, true},         {{0.0999f, 0.0f}, true}, {{0.1f, 0.0f}, false},
        {{0.0f, -0.0999f}, true},     {{0.0f, -0.1f}, false},  {{-0.0707f, 0.0707f}, true},
        {{0.0708f, -0.0708f}, false}, {{-3.0f, 0.0f}, false},
    };
    b2World world(b2Vec2(0.0f, 0.0f));
    WhiteBall whiteBall = makeWhiteBall(world, {0.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y);
        whiteBall.body->SetLinearVelocity(c.velocity);
        EXPECT_EQ(whiteBall.isAtRest(), c.atRest);
    }
}

TEST(WhiteBall, AShotFromRestMovesItAlongTheAimAtPowerOverMass)
{
    struct Case
    {
        float aim;
        float power;
        bool asleep;
    };
    // The velocity gained is power over mass, so 0.5 gives about 7.07 m/s. The aims cover the
    // axes, a negative angle and one near half a turn, each with the ball either awake or asleep.
    const Case cases[] = {
        {0.0f, 0.5f, false}, {0.5f * b2_pi, 0.3f, true}, {-0.7f, 1.0f, false}, {3.0f, 0.05f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "aim " << c.aim << ", power " << c.power);
        b2World world(b2Vec2(0.0f, 0.0f));
        WhiteBall whiteBall = makeWhiteBall(world, {0.0f, 0.0f});
        // A new ball aims at 0, so turning by the angle makes it the aim.
        whiteBall.turnAim(c.aim);
        // A sleeping body has no spin; an awake one keeps its spin through the shot.
        const float spin = c.asleep ? 0.0f : 1.5f;
        // The spin is set before the sleep state because a non-zero spin would wake the body
        // again. For the sleeping cases it is zero, which matches what sleep leaves behind.
        whiteBall.body->SetAngularVelocity(spin);
        whiteBall.body->SetAwake(!c.asleep);

        whiteBall.shoot(c.power);

        const float speed = c.power / kWhiteBallMass;
        const b2Vec2 aim(std::cos(c.aim), std::sin(c.aim));
        const b2Vec2 velocity = whiteBall.body->GetLinearVelocity();
        EXPECT_TRUE(whiteBall.body->IsAwake());
        EXPECT_NEAR(velocity.x, speed * aim.x, speed * 1e-4f);
        EXPECT_NEAR(velocity.y, speed * aim.y, speed * 1e-4f);
        // Repeats the speed check with the rounded mass of 0.0707 and not the shared constant, so
        // an error in that constant cannot hide itself.
        EXPECT_NEAR(velocity.Length(), c.power / 0.0707f, c.power / 0.0707f * 1e-3f);
        EXPECT_FLOAT_EQ(whiteBall.body->GetAngularVelocity(), spin);

        stepWorld(world);
        const b2Vec2 moved = whiteBall.body->GetPosition();
        // A positive dot product means the ball moved forwards along the aim, and a cross product
        // near zero means it did not drift sideways.
        EXPECT_GT(b2Dot(moved, aim), 0.0f);
        EXPECT_NEAR(b2Cross(moved, aim), 0.0f, 1e-4f);
    }
}

TEST(WhiteBall, OnlyABallBelowTheRestSpeedIsShot)
{
    struct Case
    {
        b2Vec2 velocity;
        bool shot;
    };
    // The pair (0.08, 0.08) has both components under 0.1 but a length of 0.113, so it must be
    // refused. A refused shot leaves the velocity as it was.
    const Case cases[] = {
        {{0.0999f, 0.0f}, true}, {{0.1f, 0.0f}, false},  {{0.0f, -0.5f}, false},
        {{0.08f, 0.08f}, false}, {{-2.0f, 1.0f}, false},
    };
    // The aim is never turned in this test, so a shot adds 0.2 / 0.0707, about 2.83 m/s, along +x.
    // For the first case that makes about 2.93.
    const float power = 0.2f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y);
        b2World world(b2Vec2(0.0f, 0.0f));
        WhiteBall whiteBall = makeWhiteBall(world, {0.0f, 0.0f});
        whiteBall.body->SetLinearVelocity(c.velocity);
        whiteBall.body->SetAngularVelocity(0.5f);

        whiteBall.shoot(power);

        // The impulse adds to the velocity the ball already has.
        const b2Vec2 expected =
            c.shot ? c.velocity + b2Vec2(power / kWhiteBallMass, 0.0f) : c.velocity;
        EXPECT_NEAR(whiteBall.body->GetLinearVelocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(whiteBall.body->GetLinearVelocity().y, expected.y, 1e-4f);
        // An impulse through the centre of mass gives no torque, so the spin is the same whether
        // or not the ball was shot.
        EXPECT_EQ(whiteBall.body->GetAngularVelocity(), 0.5f);
    }
}

TEST(WhiteBall, TheAimAddsUpWithoutWrapping)
{
    // The default constructor takes no world, and the aim can still be read from such an object.
    EXPECT_EQ(WhiteBall().getAimAngle(), 0.0f);
    b2World world(b2Vec2(0.0f, 0.0f));
    WhiteBall turned = makeWhiteBall(world, {0.0f, 0.0f});
    // Placed 2 m away, so the two balls do not touch and disturb each other's velocity.
    WhiteBall reference = makeWhiteBall(world, {0.0f, 2.0f});
    EXPECT_EQ(turned.getAimAngle(), 0.0f);

    turned.turnAim(2.0f * b2_pi);
    turned.turnAim(0.1f);
    // About 6.383, the plain sum; an angle wrapped to one turn would read 0.1.
    EXPECT_FLOAT_EQ(turned.getAimAngle(), 2.0f * b2_pi + 0.1f);
    // Four turns of -0.025 take back the 0.1 in small steps, leaving exactly the full turn.
    for (int i = 0; i < 4; ++i)
        turned.turnAim(-0.025f);
    EXPECT_FLOAT_EQ(turned.getAimAngle(), 2.0f * b2_pi);
    // The aims now differ by one full turn, 2 pi + 0.1 against 0.1, so both shots must go the same
    // way.
    turned.turnAim(0.1f);
    reference.turnAim(0.1f);

    turned.shoot(0.4f);
    reference.shoot(0.4f);
    const b2Vec2 a = turned.body->GetLinearVelocity();
    const b2Vec2 b = reference.body->GetLinearVelocity();
    // The expected speed is 0.4 / 0.0707, about 5.66. Without this check two balls that were never
    // shot would also agree with each other.
    EXPECT_GT(a.Length(), 5.0f);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

namespace
{
/// Runs a test from an empty temporary directory, so "assets/cour.ttf" cannot be found, and
/// returns to the previous working directory however the test ends.
class WithoutFont : public ::testing::Test
{
protected:
    // The old directory is stored before anything can fail, and the new one is recorded only once
    // it has been created, so the clean-up knows what there is to undo.
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-nofont-XXXXXX").string();
        // mkdtemp overwrites the six X characters in the string's own buffer, so the pattern holds
        // the real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
    }

    // GoogleTest calls this even after a fatal failure in the set-up. It leaves the temporary
    // directory before deleting it, and uses the overloads that report through an error code so
    // that a failed clean-up does not throw.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    std::filesystem::path previous;
    std::filesystem::path directory;
};
} // namespace

TEST_F(WithoutFont, EachConstructionReportsTheMissingFontOnceAndCopiesNever)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    CoutCapture out;

    DynamicPolygon ball = makeBall(world, {0.0f, 0.0f}, 1);
    EXPECT_EQ(out.text(), "Unable to load font for circle\n");
    EXPECT_TRUE(ball.font.getInfo().family.empty());

    // Copy construction, default construction, assignment and filling a vector are each tried
    // once; none of them may try to load the font again, so the single line from above must remain
    // the only one.
    const DynamicPolygon copy(ball);
    DynamicPolygon assigned;
    assigned = ball;
    std::vector<DynamicPolygon> rack(3, ball);
    EXPECT_EQ(out.lines().size(), 1u);

    // The object is otherwise complete.
    ASSERT_NE(ball.body, nullptr);
    EXPECT_EQ(ball.body->GetFixtureList()->GetType(), b2Shape::e_circle);

    const WhiteBall whiteBall = makeWhiteBall(world, {1.0f, 0.0f});
    const DynamicPolygon cube = makeCube(world, {2.0f, 0.0f});
    // The ball, the cue ball and the cube give one line apiece. The wording says circle for the
    // cube too.
    EXPECT_EQ(out.lines(), std::vector<std::string>(3, "Unable to load font for circle"));
}

TEST(DynamicPolygon, LoadsItsFontFromTheWorkingDirectoryWithoutAMessage)
{
    // Checked first, so that a wrong working directory stops the test with its reason and is not
    // mistaken for a font that failed to load.
    ASSERT_TRUE(std::filesystem::exists("assets/cour.ttf"))
        << "runs from the repository root, beside assets/";
    b2World world(b2Vec2(0.0f, 0.0f));
    CoutCapture out;

    const DynamicPolygon ball = makeBall(world, {0.0f, 0.0f}, 1);
    const DynamicPolygon copy(ball);

    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(ball.font.getInfo().family.empty());
    // The copy carries a usable font of its own, although copying loads nothing from disk.
    EXPECT_EQ(copy.font.getInfo().family, ball.font.getInfo().family);
}
