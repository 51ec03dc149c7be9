#include "objects/Block.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "objects/Slider.hpp"
#include "objects/Spinner.hpp"
#include "objects/Trapdoor.hpp"
#include "objects/WhiteBall.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
/// What two fixtures do when they overlap.
enum class Meeting
{
    never,   ///< no contact at all
    events,  ///< a contact is reported, with no collision response
    collide, ///< a contact with collision response
};

/// The filter and sensor flag of one kind of fixture, as the real objects make them.
struct Kind
{
    std::string name;
    b2Filter filter;
    bool isSensor;
};

enum Index
{
    kWall,
    kSensor,
    kBall,
    kArm,
    kAnchor,
    kFlap,
    kKindCount
};

b2Fixture* onlyFixture(b2Body* body)
{
    return body->GetFixtureList();
}

/// Builds one object of every class in a scratch world and reads the fixtures they made.
std::array<Kind, kKindCount> kindsFromTheRealObjects()
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const Block wall(&world, {0, 0}, {1, 1}, nullptr, sf::IntRect(0, 0, 1, 1));
    const Sensor pocket(&world, {0, 0}, {1, 1}, sf::Color::Yellow);
    const DynamicPolygon ball(&world, ballDef(sf::Vector2f{0, 0}, 1));
    const DynamicPolygon cube(&world, cubeDef(sf::Vector2f{0, 0}));
    const Slider slider(&world, {0, 0}, {1, 0.1f}, sf::Color::Magenta, 0, 1.0f);
    const Spinner spinner(&world, {0, 0}, {1, 0.1f}, sf::Color::Blue, 1);
    const Trapdoor trapdoor(&world, {0, 0}, {1, 0.1f}, sf::Color::Red, 45, false);

    // Every ball-like object and every arm and anchor share one filter: check that first.
    EXPECT_EQ(onlyFixture(cube.body)->GetFilterData().categoryBits,
              onlyFixture(ball.body)->GetFilterData().categoryBits);
    EXPECT_EQ(onlyFixture(cube.body)->GetFilterData().maskBits,
              onlyFixture(ball.body)->GetFilterData().maskBits);
    for (const b2Body* body : {spinner.movingBody, spinner.secondArmBody})
    {
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits,
                  onlyFixture(slider.movingBody)->GetFilterData().categoryBits);
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().maskBits,
                  onlyFixture(slider.movingBody)->GetFilterData().maskBits);
    }
    for (const b2Body* body : {spinner.body, trapdoor.body})
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits,
                  onlyFixture(slider.body)->GetFilterData().categoryBits);

    auto kindOf = [](const char* name, const b2Fixture* fixture) {
        return Kind{name, fixture->GetFilterData(), fixture->IsSensor()};
    };
    return {kindOf("wall", onlyFixture(wall.body)),
            kindOf("sensor", onlyFixture(pocket.body)),
            kindOf("ball", onlyFixture(ball.body)),
            kindOf("slider bar or spinner arm", onlyFixture(slider.movingBody)),
            kindOf("anchor", onlyFixture(slider.body)),
            kindOf("trapdoor flap", onlyFixture(trapdoor.movingBody))};
}

/// Overlaps two dynamic boxes carrying the two kinds' filters and steps once. Both are dynamic
/// so that only the filters decide, not the body types.
Meeting meet(const Kind& first, const Kind& second)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* bodies[2];
    const Kind* kinds[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(0.1f * static_cast<float>(i), 0.0f);
        bodies[i] = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.1f, 0.1f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.isSensor = kinds[i]->isSensor;
        fixture.filter = kinds[i]->filter;
        bodies[i]->CreateFixture(&fixture);
    }
    stepWorld(world);

    if (!areTouching(world, bodies[0], bodies[1]))
        return Meeting::never;
    // The solver pushes overlapping boxes apart, unless one of them is a sensor.
    const float separation = bodies[1]->GetPosition().x - bodies[0]->GetPosition().x;
    if (first.isSensor || second.isSensor)
    {
        EXPECT_FLOAT_EQ(separation, 0.1f);
        return Meeting::events;
    }
    EXPECT_GT(separation, 0.1f);
    return Meeting::collide;
}

const char* nameOf(Meeting meeting)
{
    switch (meeting)
    {
    case Meeting::never:
        return "never";
    case Meeting::events:
        return "events";
    case Meeting::collide:
        return "collide";
    }
    return "?";
}
} // namespace

TEST(CollisionTable, ObjectsMeetOnlyAsTheTableIntends)
{
    constexpr Meeting N = Meeting::never;
    constexpr Meeting E = Meeting::events;
    constexpr Meeting C = Meeting::collide;
    // Rows and columns: wall, sensor, ball, arm, anchor, flap.
    const Meeting expected[kKindCount][kKindCount] = {
        {N, N, C, N, N, N}, {N, N, E, N, N, N}, {C, E, C, C, N, C},
        {N, N, C, N, N, N}, {N, N, N, N, N, N}, {N, N, C, N, N, C},
    };

    const std::array<Kind, kKindCount> kinds = kindsFromTheRealObjects();
    for (int i = 0; i < kKindCount; ++i)
    {
        for (int j = 0; j < kKindCount; ++j)
        {
            EXPECT_STREQ(nameOf(meet(kinds[i], kinds[j])), nameOf(expected[i][j]))
                << kinds[i].name << " meeting " << kinds[j].name;
        }
    }
}

TEST(CollisionTable, EveryKindOfFixtureCarriesItsExactBits)
{
    b2World world(b2Vec2(0.0f, 0.0f));
    const CoutCapture quiet;
    const Block wall(&world, {0, 0}, {1, 1}, nullptr, sf::IntRect(0, 0, 1, 1));
    const Sensor pocket(&world, {0, 0}, {1, 1}, sf::Color::Yellow);
    const Sensor trigger(&world, {0, 0}, {1, 1}, sf::Color::Blue, {});
    const DynamicPolygon ball(&world, ballDef(sf::Vector2f{0, 0}, 1));
    const WhiteBall cueBall(&world, cueBallDef(sf::Vector2f{0, 0}));
    const DynamicPolygon cube(&world, cubeDef(sf::Vector2f{0, 0}));
    const Slider slider(&world, {0, 0}, {1, 0.1f}, sf::Color::Magenta, 0, 1.0f);
    const Spinner spinner(&world, {0, 0}, {1, 0.1f}, sf::Color::Blue, 1);
    const Trapdoor trapdoor(&world, {0, 0}, {1, 0.1f}, sf::Color::Red, 45, false);
    DynamicPolygon pocketed(&world, ballDef(sf::Vector2f{0, 0}, 2));
    pocketed.enterPocket();

    struct Row
    {
        const char* name;
        const b2Body* body;
        uint16 category;
        uint16 mask;
        bool isSensor;
    };
    const Row rows[] = {
        {"wall", wall.body, 0x0001, 0x0006, false},
        {"pocket", pocket.body, 0x0001, 0x0006, true},
        {"trigger", trigger.body, 0x0001, 0x0006, true},
        {"ball", ball.body, 0x0002, 0x0017, false},
        {"cue ball", cueBall.body, 0x0002, 0x0017, false},
        {"cube", cube.body, 0x0002, 0x0017, false},
        {"slider bar", slider.movingBody, 0x0004, 0x0002, false},
        {"spinner first arm", spinner.movingBody, 0x0004, 0x0002, false},
        {"spinner second arm", spinner.secondArmBody, 0x0004, 0x0002, false},
        {"slider anchor", slider.body, 0x0008, 0x0000, false},
        {"spinner anchor", spinner.body, 0x0008, 0x0000, false},
        {"trapdoor anchor", trapdoor.body, 0x0008, 0x0000, false},
        {"trapdoor flap", trapdoor.movingBody, 0x0016, 0x0002, false},
        {"pocketed ball", pocketed.body, 0x0000, 0x0000, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const b2Fixture* fixture = row.body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_EQ(fixture->GetFilterData().categoryBits, row.category);
        EXPECT_EQ(fixture->GetFilterData().maskBits, row.mask);
        EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
        EXPECT_EQ(fixture->IsSensor(), row.isSensor);
    }
}
