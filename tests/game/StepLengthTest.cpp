#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Whatever length an update is given, the game passes it to one world step, unclamped, unless
// Box2D cannot take it: a length that is not finite, or one so short that the inverse Box2D
// computes for the step overflows. Such a length makes no world step at all.

namespace
{
constexpr float kStep = kUpdateInterval;
/// How far the moved ball is placed from the one it overlaps, metres: under two radii (0.25 m).
constexpr float kOverlappingDistance = 0.15f;

/// The shortest float length whose inverse is finite.
float shortestSteppableLength()
{
    float dt = 1.0f / std::numeric_limits<float>::max();
    while (!std::isfinite(1.0f / dt))
        dt = std::nextafter(dt, 1.0f);
    while (std::isfinite(1.0f / std::nextafter(dt, 0.0f)))
        dt = std::nextafter(dt, 0.0f);
    return dt;
}

/// Every body's position, angle and velocities, compared bit for bit.
std::vector<float> stateOf(b2World& world)
{
    std::vector<float> state;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        state.insert(state.end(), {position.x, position.y, body->GetAngle(), velocity.x, velocity.y,
                                   body->GetAngularVelocity()});
    }
    return state;
}

bool sameBits(const std::vector<float>& first, const std::vector<float>& second)
{
    return first.size() == second.size() &&
           std::memcmp(first.data(), second.data(), first.size() * sizeof(float)) == 0;
}

bool everyBodyIsFinite(b2World& world)
{
    for (const float value : stateOf(world))
    {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

/// A game whose rack's apex ball is overlapped by its neighbour, at rest: any world step pushes
/// the two apart, however short it is, since Box2D corrects overlaps by position.
class OverlappingBalls
{
public:
    OverlappingBalls()
    {
        CoutCapture quiet;
        game = std::make_unique<GameManager>();
        // One step first, so that the world holds the contact between the two.
        overlap();
        game->update(kStep);
        overlap();
    }

    float distance() const { return b2Distance(apex().GetPosition(), neighbour().GetPosition()); }

    std::unique_ptr<GameManager> game;

private:
    b2Body& apex() const { return *game->balls()[0].body; }
    b2Body& neighbour() const { return *game->balls()[1].body; }

    void overlap()
    {
        const b2Vec2 at = apex().GetPosition() + b2Vec2(kOverlappingDistance, 0.0f);
        neighbour().SetTransform(at, 0.0f);
        for (b2Body* body : {&apex(), &neighbour()})
        {
            body->SetLinearVelocity(b2Vec2_zero);
            body->SetAngularVelocity(0.0f);
            body->SetAwake(true);
        }
    }
};
} // namespace

TEST(StepLength, ALengthBox2DCannotTakeLeavesTheWorldAsItIsAndPlayGoesOn)
{
    // Several games are made one after another: a context held throughout keeps the X server
    // from resetting between them, which a new connection could meet.
    sf::Context context;
    const float shortest = shortestSteppableLength();
    const struct
    {
        const char* what;
        float seconds;
    } cases[] = {
        {"the shortest float", std::numeric_limits<float>::denorm_min()},
        {"the longest length whose inverse overflows", std::nextafter(shortest, 0.0f)},
        {"an endless update", std::numeric_limits<float>::infinity()},
        {"an endless update backwards", -std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OverlappingBalls table;
        GameManager& game = *table.game;
        const std::vector<float> before = stateOf(*game.world());
        const float apart = table.distance();
        {
            CoutCapture quiet;
            game.update(c.seconds);
        }
        EXPECT_TRUE(sameBits(stateOf(*game.world()), before));
        EXPECT_EQ(table.distance(), apart);

        // The next update of an ordinary length steps the world as usual, and nothing is lost.
        {
            CoutCapture quiet;
            for (int i = 0; i < 60; ++i)
                game.update(kStep);
        }
        EXPECT_TRUE(everyBodyIsFinite(*game.world()));
        EXPECT_GT(table.distance(), apart);
        EXPECT_EQ(game.strayReturns(), 0);
        EXPECT_EQ(game.pocketedCount(), 0);
    }
}

TEST(StepLength, EveryOtherLengthHoweverShortMakesOneWorldStep)
{
    // Several games are made one after another: a context held throughout keeps the X server
    // from resetting between them, which a new connection could meet.
    sf::Context context;
    const struct
    {
        const char* what;
        float seconds;
    } cases[] = {
        {"the shortest length whose inverse is finite", shortestSteppableLength()},
        {"a length far below any clock's", 1e-30f},
        {"a microsecond", 1e-6f},
        {"one update interval", kStep},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OverlappingBalls table;
        GameManager& game = *table.game;
        const float apart = table.distance();
        {
            CoutCapture quiet;
            game.update(c.seconds);
        }
        // The step's position correction pushed the balls apart, whatever its length.
        EXPECT_GT(table.distance(), apart);
        EXPECT_TRUE(everyBodyIsFinite(*game.world()));
        EXPECT_EQ(game.strayReturns(), 0);
    }
}
