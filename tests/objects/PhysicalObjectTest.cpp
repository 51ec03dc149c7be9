/*
 * Checks how physical objects build their Box2D definitions, how a block's body and drawing line
 * up, and what happens to bodies when objects are copied. The definition tests use a recording
 * object without a world, since they only inspect the returned structs. The remaining tests create
 * real bodies in a local world and look at its body count and body list. The rule behind the
 * copying tests is that an object refers to its body without owning it: copies share the pointer,
 * and their destruction leaves the body in the world.
 */
#include "objects/Block.hpp"
#include "objects/CollisionFilter.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "objects/WhiteBall.hpp"
#include "support/Areas.hpp"
#include "support/ObjectDefs.hpp"
#include "support/RecordingObject.hpp"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The world-space box that a body's polygon fixture covers, from its vertices.
b2AABB polygonBounds(const b2Body* body)
{
    // Reads only the first fixture, and the cast is unchecked, so the caller must already know
    // that the body has a fixture and that its shape is a polygon.
    const auto* polygon = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    b2AABB bounds;
    // Starts inside out, so the first vertex replaces both corners and no special case is needed
    // for it.
    bounds.lowerBound.Set(1e9f, 1e9f);
    bounds.upperBound.Set(-1e9f, -1e9f);
    for (int i = 0; i < polygon->m_count; ++i)
    {
        // Vertices are stored relative to the body. For the bottom wall at (0, 1), the local
        // corner (4.125, 0.125) becomes (4.125, 1.125).
        const b2Vec2 point = body->GetWorldPoint(polygon->m_vertices[i]);
        bounds.lowerBound = b2Min(bounds.lowerBound, point);
        bounds.upperBound = b2Max(bounds.upperBound, point);
    }
    return bounds;
}

// Compares addresses only and never reads through `body`, so it can also be asked about a body
// that may have been destroyed.
bool worldHolds(const b2World& world, const b2Body* body)
{
    for (const b2Body* candidate = world.GetBodyList(); candidate != nullptr;
         candidate = candidate->GetNext())
    {
        if (candidate == body)
            return true;
    }
    return false;
}

/// Copy-constructs and copy-assigns `original`, lets both copies die and checks that they held
/// its body and left it, whole, in the world.
template <class Object> void expectCopiesShareTheBody(b2World& world, const Object& original)
{
    // Taken before the copies exist, so the later comparison notices both a body added by copying
    // and one removed by a destructor.
    const int bodyCount = world.GetBodyCount();
    {
        const Object copy(original);
        EXPECT_EQ(copy.body, original.body);
        // Starts from a default-constructed object, so `Object` needs a default constructor as
        // well as copying.
        Object assigned;
        assigned = copy;
        EXPECT_EQ(assigned.body, original.body);
    }
    EXPECT_EQ(world.GetBodyCount(), bodyCount);
    // Stops the helper here if the body is gone, because the next check reads through the pointer.
    ASSERT_TRUE(worldHolds(world, original.body));
    EXPECT_NE(original.body->GetFixtureList(), nullptr);
}
} // namespace

TEST(PhysicalObject, BodyDefinitionTurnsDegreesWithTheTablesOwnFactor)
{
    std::vector<std::string> log;
    const RecordingObject object("object", log);

    for (const float degrees : {0.0f, 90.0f, -45.0f, 180.0f, 360.0f, 12.5f})
    {
        SCOPED_TRACE(degrees);
        EXPECT_FLOAT_EQ(object.makeBodyDef(sf::Vector2f(0.0f, 0.0f), degrees).angle,
                        degrees * 0.017453f);
    }
    // 90 degrees is 1.57077 rad here, measurably short of a quarter turn.
    const float quarter = object.makeBodyDef(sf::Vector2f(0.0f, 0.0f), 90.0f).angle;
    // 90 * 0.017453 is 1.57077, while half of pi is about 1.570796. The gap of roughly 2.6e-5 is
    // above the 2e-5 limit below, so a switch to a more exact factor would fail this test.
    EXPECT_NEAR(quarter, 1.57077f, 1e-6f);
    EXPECT_GT(std::abs(quarter - 0.5f * b2_pi), 2e-5f);
}

// The body type follows the object's isDynamic flag at the moment of the call, so one object can
// produce both kinds. The other fields are checked in both passes because they must not depend on
// that flag.
TEST(PhysicalObject, BodyDefinitionIsAnAwakeUndampedBodyWithoutUserData)
{
    std::vector<std::string> log;
    RecordingObject object("object", log);

    for (const bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic);
        object.isDynamic = dynamic;
        const b2BodyDef def = object.makeBodyDef(sf::Vector2f(-2.75f, 0.5f), 30.0f);
        EXPECT_EQ(def.type, dynamic ? b2_dynamicBody : b2_staticBody);
        EXPECT_EQ(def.position, b2Vec2(-2.75f, 0.5f));
        EXPECT_EQ(def.linearVelocity, b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(def.angularVelocity, 0.0f);
        EXPECT_EQ(def.linearDamping, 0.0f);
        EXPECT_EQ(def.angularDamping, 0.0f);
        EXPECT_TRUE(def.allowSleep);
        EXPECT_TRUE(def.awake);
        EXPECT_FALSE(def.fixedRotation);
        EXPECT_FALSE(def.bullet);
        EXPECT_TRUE(def.enabled);
        EXPECT_EQ(def.gravityScale, 1.0f);
        EXPECT_EQ(def.userData.pointer, 0u);
    }
}

TEST(PhysicalObject, FixtureDefinitionsCarryTheObjectsMaterialAndTheGivenFilter)
{
    std::vector<std::string> log;
    RecordingObject object("object", log);
    b2CircleShape circle;
    circle.m_radius = 0.5f;

    // The overload without a flag yields a solid fixture. The four-argument one used further down
    // takes the sensor flag before the category and mask bits.
    const b2FixtureDef solid = object.makeFixtureDef(&circle, 0x0002, 0x0017);
    // The definition keeps the address of the shape instead of a copy, so the shape must stay
    // alive until a fixture has been made from it.
    EXPECT_EQ(solid.shape, &circle);
    EXPECT_FLOAT_EQ(solid.density, 1.0f);
    EXPECT_FLOAT_EQ(solid.friction, 0.4f);
    EXPECT_FLOAT_EQ(solid.restitution, 0.6f);
    EXPECT_FALSE(solid.isSensor);
    EXPECT_EQ(solid.filter.categoryBits, 0x0002);
    EXPECT_EQ(solid.filter.maskBits, 0x0017);
    EXPECT_EQ(solid.filter.groupIndex, 0);
    EXPECT_EQ(solid.userData.pointer, 0u);

    // Passing false must give the same kind of solid fixture as the shorter overload, and the
    // sensor flag must leave the material alone.
    for (const bool isSensor : {true, false})
    {
        SCOPED_TRACE(isSensor);
        const b2FixtureDef def = object.makeFixtureDef(&circle, isSensor, 0x0001, 0x0006);
        EXPECT_EQ(def.shape, &circle);
        EXPECT_EQ(def.isSensor, isSensor);
        EXPECT_EQ(def.filter.categoryBits, 0x0001);
        EXPECT_EQ(def.filter.maskBits, 0x0006);
        EXPECT_EQ(def.filter.groupIndex, 0);
        EXPECT_FLOAT_EQ(def.density, 1.0f);
        EXPECT_FLOAT_EQ(def.friction, 0.4f);
        EXPECT_FLOAT_EQ(def.restitution, 0.6f);
        EXPECT_EQ(def.userData.pointer, 0u);
    }

    // The material comes from the object's fields, not from constants.
    object.density = 2.0f;
    object.friction = 0.1f;
    object.restitution = 0.9f;
    // Material is read when a definition is made, so the changed fields appear only in definitions
    // requested afterwards.
    const b2FixtureDef changed = object.makeFixtureDef(&circle, 0x0001, 0x0006);
    EXPECT_FLOAT_EQ(changed.density, 2.0f);
    EXPECT_FLOAT_EQ(changed.friction, 0.1f);
    EXPECT_FLOAT_EQ(changed.restitution, 0.9f);
}

TEST(Block, IsAStaticBoxAroundItsCentreDrawnOverTheSameArea)
{
    // `lower` and `upper` are the centre minus and plus half the size. For the left wall, x is -4
    // ± 0.125 and y is -1 ± 2.125, which gives (-4.125, -3.125) to (-3.875, 1.125).
    struct Case
    {
        const char* name;
        sf::Vector2f centre;
        sf::Vector2f size;
        sf::IntRect cell;
        b2Vec2 lower;
        b2Vec2 upper;
    };
    const Case cases[] = {
        {"left wall",
         {-4.0f, -1.0f},
         {0.25f, 4.25f},
         {0, 0, 30, 528},
         {-4.125f, -3.125f},
         {-3.875f, 1.125f}},
        {"bottom wall",
         {0.0f, 1.0f},
         {8.25f, 0.25f},
         {0, 498, 1024, 30},
         {-4.125f, 0.875f},
         {4.125f, 1.125f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so the body count of one below belongs to this block alone.
        b2World world(b2Vec2(0.0f, 0.0f));
        const Block block(&world, c.centre, c.size, nullptr, c.cell);

        ASSERT_NE(block.body, nullptr);
        EXPECT_EQ(world.GetBodyCount(), 1);
        EXPECT_EQ(block.body->GetType(), b2_staticBody);
        EXPECT_EQ(block.body->GetPosition(), b2Vec2(c.centre.x, c.centre.y));
        EXPECT_EQ(block.body->GetAngle(), 0.0f);

        const b2Fixture* fixture = block.body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        // Fatal on purpose: the casts to a polygon here and in polygonBounds() are valid only once
        // this holds.
        ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, 4);
        // Box2D normally gives polygons a thin skin. With a radius of zero, collisions happen at
        // the drawn edge.
        EXPECT_EQ(fixture->GetShape()->m_radius, 0.0f);
        EXPECT_FALSE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, collision::kStaticCategory);
        EXPECT_EQ(fixture->GetFilterData().maskBits, collision::kStaticMask);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);
        EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);
        EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.6f);

        const b2AABB box = polygonBounds(block.body);
        expectArea(box, c.lower, c.upper);

        // The drawing is held to the same numbers as the body, so the two cannot drift apart
        // without one of the checks failing.
        expectArea(block.getGlobalBounds(), c.lower, c.upper);
        EXPECT_EQ(block.getRotation(), 0.0f);
        EXPECT_EQ(block.getTexture(), nullptr);
        // The cell is kept even though no texture was given.
        EXPECT_EQ(block.getTextureRect(), c.cell);
        EXPECT_EQ(block.getFillColor(), sf::Color::White);
    }
}

TEST(PhysicalObject, CopiesShareTheBodyAndDestroyingThemLeavesItInTheWorld)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<std::string> log;
    RecordingObject linked("linked", log);

    const Block block(&world, {-4.0f, -1.0f}, {0.25f, 4.25f}, nullptr, sf::IntRect(0, 0, 30, 528));
    const Sensor pocket(&world, {-3.75f, -2.75f}, {0.25f, 0.25f}, sf::Color::Yellow);
    const Sensor trigger(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&linked});
    const DynamicPolygon ball(&world, ballDef(sf::Vector2f{1.5f, -1.0f}, 9));
    const WhiteBall whiteBall(&world, cueBallDef(sf::Vector2f{-2.75f, -1.0f}));
    // Five bodies for six objects: `linked` was given no world and contributes none.
    ASSERT_EQ(world.GetBodyCount(), 5);

    expectCopiesShareTheBody(world, block);
    expectCopiesShareTheBody(world, pocket);
    expectCopiesShareTheBody(world, trigger);
    expectCopiesShareTheBody(world, ball);
    expectCopiesShareTheBody(world, whiteBall);
}

TEST(PhysicalObject, PlacingTemporariesKeepsExactlyOneBodyEach)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<std::string> log;
    RecordingObject first("first", log);
    RecordingObject second("second", log);

    // Placeholders replaced by temporaries, as the game manager fills its members.
    Sensor trigger;
    Sensor pocket;
    WhiteBall whiteBall;
    EXPECT_EQ(trigger.body, nullptr);
    // The temporary dies at the end of this statement. If its destructor removed the body,
    // `trigger` would be left with a dangling pointer and the count below would fall short of 3.
    trigger = Sensor(&world, {1.0f, 0.0f}, {0.5f, 0.5f}, sf::Color::Red, {&first, &second});
    pocket = Sensor(&world, {3.75f, 0.75f}, {0.25f, 0.25f}, sf::Color::Yellow);
    whiteBall = WhiteBall(&world, cueBallDef({-2.75f, -1.0f}));
    EXPECT_EQ(world.GetBodyCount(), 3);
    // Assignment has to carry the links and the pocket flag along with the body, not just the
    // drawing.
    EXPECT_EQ(trigger.linkedObjects, (std::vector<PhysicalObject*>{&first, &second}));
    EXPECT_FALSE(trigger.isPocket);
    EXPECT_TRUE(pocket.isPocket);
    EXPECT_TRUE(pocket.linkedObjects.empty());
    EXPECT_EQ(whiteBall.number, 0);

    // A container that reallocates while it fills, as the rack of balls does.
    std::vector<DynamicPolygon> balls;
    for (int number = 1; number <= 5; ++number)
        balls.push_back(
            DynamicPolygon(&world, ballDef({0.3f * static_cast<float>(number), 0.0f}, number)));
    // Three placed objects and five balls.
    EXPECT_EQ(world.GetBodyCount(), 8);

    std::vector<const b2Body*> bodies{trigger.body, pocket.body, whiteBall.body};
    for (const DynamicPolygon& ball : balls)
    {
        bodies.push_back(ball.body);
        // Ties each number to its own body: ball 3 must still be at x = 0.9 after the
        // reallocations.
        EXPECT_NEAR(ball.body->GetPosition().x, 0.3f * static_cast<float>(ball.number), 1e-6f);
    }
    for (const b2Body* body : bodies)
        EXPECT_TRUE(worldHolds(world, body));
    // Sorting brings equal pointers next to each other, so adjacent_find detects any body that is
    // held twice.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(std::adjacent_find(bodies.begin(), bodies.end()), bodies.end())
        << "two objects share a body";
}
