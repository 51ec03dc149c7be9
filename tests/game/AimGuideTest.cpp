#include "game/AimGuide.hpp"

#include "game/GameManager.hpp"
#include "game/PointerAim.hpp"
#include "game/TableLayout.hpp"
#include "support/CoutCapture.hpp"
#include "support/MatchTable.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr float kCueRadius = 0.15f;
constexpr float kReach = kCueRadius + 0.125f;
/// Updates of Space for a soft shot, so soft that the world steps' overlap of the balls bends
/// the struck ball's way by less than a degree, and the most updates a shot is watched.
constexpr int kCharge = 8;
constexpr std::size_t kWatchUpdates = 400;

/// Whether the cue ball's contact with `body` touches.
bool touches(const b2Body& cueBall, const b2Body* body)
{
    for (const b2ContactEdge* edge = cueBall.GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other == body && edge->contact->IsTouching() &&
            !edge->contact->GetFixtureA()->IsSensor() && !edge->contact->GetFixtureB()->IsSensor())
            return true;
    }
    return false;
}

/// The normal of the cue ball's contact with `other`, from the cue ball towards it.
b2Vec2 contactNormal(const b2Body& cueBall, const b2Body& other)
{
    for (const b2ContactEdge* edge = cueBall.GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != &other)
            continue;
        b2WorldManifold manifold;
        edge->contact->GetWorldManifold(&manifold);
        const bool fromCueBall = edge->contact->GetFixtureA()->GetBody() == &cueBall;
        return fromCueBall ? manifold.normal : -manifold.normal;
    }
    return b2Vec2(0.0f, 0.0f);
}

/// Where on the segment from `from` to `to` the cue ball's centre is `reach` from `centre`,
/// the first time: the touch between two world steps, the cue ball going straight.
std::optional<b2Vec2> touchOnSegment(b2Vec2 from, b2Vec2 to, b2Vec2 centre, float reach)
{
    const b2Vec2 step = to - from;
    const b2Vec2 offset = from - centre;
    const float a = b2Dot(step, step);
    const float b = 2.0f * b2Dot(offset, step);
    const float c = b2Dot(offset, offset) - reach * reach;
    const float discriminant = b * b - 4.0f * a * c;
    if (a == 0.0f || discriminant < 0.0f)
        return std::nullopt;
    const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
    if (t < 0.0f || t > 1.0f)
        return std::nullopt;
    return from + t * step;
}

/// Moves every numbered ball but `kept` off to the rack's corner of the table, out of the way.
void clearTable(MatchTable& table, std::initializer_list<int> kept)
{
    for (DynamicPolygon& ball : table.game->balls())
    {
        if (std::find(kept.begin(), kept.end(), ball.number) == kept.end())
            ball.placeAt(b2Vec2(1.6f + 0.26f * static_cast<float>(ball.number % 6),
                                0.2f + 0.26f * static_cast<float>(ball.number / 6) - 0.3f));
    }
}
} // namespace

TEST(AimGuide, TheGhostBallStandsWhereThePlayedCueBallFirstTouchesAndTheStruckBallGoesItsWay)
{
    const struct
    {
        const char* name;
        b2Vec2 cueBall;
        b2Vec2 target;
        /// How far off the centres' line the cue ball's line passes the target's centre, metres.
        float offset;
        /// A ball put in the way, if any: the guide meets it instead.
        std::optional<b2Vec2> blocker;
    } cases[] = {
        {"a straight shot at a ball 1 m away", {-2.75f, -1.0f}, {-1.75f, -1.0f}, 0.0f, {}},
        {"a half-ball cut at 2 m", {-2.75f, -1.0f}, {-0.75f, -1.0f}, 0.1375f, {}},
        {"a thin cut at a slant", {-3.0f, -2.2f}, {-1.8f, -1.1f}, 0.24f, {}},
        {"a cut the other way, close", {-1.0f, -2.2f}, {-1.5f, -1.6f}, -0.15f, {}},
        {"a ball that stands in the way",
         {-2.75f, -1.0f},
         {-0.75f, -1.0f},
         0.0f,
         b2Vec2(-1.6f, -0.82f)},
    };
    const sf::Context context;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CoutCapture quiet;
        MatchTable table;
        clearTable(table, {4, 9});
        table.ball(9).placeAt(c.target);
        if (c.blocker)
            table.ball(4).placeAt(*c.blocker);
        const b2Vec2 line = c.target - c.cueBall;
        const float aim = std::atan2(line.y, line.x) + std::asin(c.offset / line.Length());
        table.game->whiteBall().placeAt(c.cueBall);
        table.game->whiteBall().aimAngle = aim;
        table.tick();
        ASSERT_TRUE(table.game->whiteBall().isAtRest());

        const b2Body& cueBall = *table.game->whiteBall().body;
        const AimContact guide =
            castCueBall(*table.game->world(), cueBall, aim, table.game->aimRay().length);
        ASSERT_TRUE(guide.met);
        ASSERT_TRUE(guide.ball);
        const DynamicPolygon& struck = c.blocker ? table.ball(4) : table.ball(9);
        ASSERT_EQ(guide.body, struck.body);
        const b2Vec2 struckCentre = struck.body->GetPosition();
        EXPECT_NEAR((guide.ghost - struckCentre).Length(), kReach, 1e-4f);
        EXPECT_NEAR((guide.point - guide.ghost).Length(), kCueRadius, 1e-4f);

        // The shot, watched world step by world step until the cue ball touches a ball.
        UpdateInput space;
        space.spaceHeld = true;
        for (int i = 0; i < kCharge; ++i)
            table.tick(space);
        // Box2D finds a contact at the start of the step after the one that made it, so the touch
        // is looked for along the whole path so far, which runs straight until then.
        std::vector<b2Vec2> path = {cueBall.GetPosition()};
        std::optional<b2Vec2> touch;
        bool touched = false;
        b2Vec2 normal(0.0f, 0.0f);
        for (std::size_t update = 0; update < kWatchUpdates && !touched; ++update)
        {
            table.tick();
            path.push_back(cueBall.GetPosition());
            for (const DynamicPolygon& ball : table.game->balls())
            {
                if (!touches(cueBall, ball.body))
                    continue;
                ASSERT_EQ(ball.body, struck.body) << "the cue ball met another ball first";
                touched = true;
                normal = contactNormal(cueBall, *ball.body);
            }
        }
        for (std::size_t i = 1; i < path.size() && !touch; ++i)
            touch = touchOnSegment(path[i - 1], path[i], struckCentre, kReach);
        ASSERT_TRUE(touched) << "the cue ball touched nothing, and stopped at " << path.back().x
                             << ", " << path.back().y;
        ASSERT_TRUE(touch) << "no touch on the path";
        EXPECT_LT((*touch - guide.ghost).Length(), 0.002f)
            << "touched at " << touch->x << ", " << touch->y << "; the ghost stands at "
            << guide.ghost.x << ", " << guide.ghost.y;

        // The cue ball pushes the struck ball along the guide's line. (Its way then bends a few
        // degrees, as the balls' friction throws it, which the guide leaves out.)
        const float degreesOff =
            std::acos(std::min(1.0f, b2Dot(normal, guide.struckDirection))) * 57.29578f;
        EXPECT_LT(degreesOff, 3.0f) << "the world step's overlap alone turns it about 2 degrees";
    }
}

TEST(AimGuide, ACushionOrTheCubeStopsTheLineWithNoStruckBall)
{
    const sf::Context context;
    const CoutCapture quiet;
    MatchTable table;
    clearTable(table, {});
    const b2Vec2 start(-2.0f, -1.5f);
    table.game->whiteBall().placeAt(start);
    table.tick();
    const b2Body& cueBall = *table.game->whiteBall().body;

    // Straight up at the top cushion: the cue ball's edge reaches the playing area's top.
    const AimContact up =
        castCueBall(*table.game->world(), cueBall, -1.5707964f, table.game->aimRay().length);
    ASSERT_TRUE(up.met);
    EXPECT_FALSE(up.ball);
    EXPECT_NEAR(up.ghost.x, start.x, 1e-3f);
    EXPECT_NEAR(up.ghost.y - kCueRadius, -2.875f, 0.012f);
    EXPECT_NEAR(up.point.y, -2.875f, 0.012f);

    // The cube, a square, stops it too, where the played ball first touches it.
    const b2Vec2 toCube = table.game->cube().body->GetPosition() - start;
    const float aim = std::atan2(toCube.y, toCube.x) + 0.1f;
    const AimContact cube = castCueBall(*table.game->world(), cueBall, aim, 10.0f);
    ASSERT_TRUE(cube.met);
    EXPECT_FALSE(cube.ball);
    EXPECT_EQ(cube.body, table.game->cube().body);
    table.game->whiteBall().aimAngle = aim;
    UpdateInput space;
    space.spaceHeld = true;
    for (int i = 0; i < 3 * kCharge; ++i)
        table.tick(space);
    std::vector<b2Vec2> path = {cueBall.GetPosition()};
    while (path.size() < kWatchUpdates && !touches(cueBall, table.game->cube().body))
    {
        table.tick();
        path.push_back(cueBall.GetPosition());
    }
    ASSERT_LT(path.size(), kWatchUpdates);
    // The contact is found at the start of the step after the one that made it: the touch came
    // in the step before the last, which ran straight, and the ghost stands on it.
    ASSERT_GE(path.size(), 3u);
    const b2Vec2 from = path[path.size() - 3];
    const b2Vec2 to = path[path.size() - 2];
    const b2Vec2 step = to - from;
    const float along = b2Dot(cube.ghost - from, step) / b2Dot(step, step);
    EXPECT_GE(along, 0.0f);
    EXPECT_LE(along, 1.0f);
    EXPECT_LT((from + along * step - cube.ghost).Length(), 0.003f);
}

TEST(AimGuide, MeasuresTheSmallestChangeOfTheContactPointOnABallTwoMetresAway)
{
    const sf::Context context;
    const CoutCapture quiet;
    MatchTable table;
    clearTable(table, {9});
    const b2Vec2 start(-2.75f, -1.0f);
    const b2Vec2 target = start + b2Vec2(2.0f, 0.0f);
    table.ball(9).placeAt(target);
    table.game->whiteBall().placeAt(start);
    table.tick();
    const b2Body& cueBall = *table.game->whiteBall().body;
    const auto contactAt = [&](float aim)
    {
        const AimContact contact = castCueBall(*table.game->world(), cueBall, aim, 10.0f);
        EXPECT_EQ(contact.body, table.ball(9).body);
        return contact;
    };
    // A half-ball cut, where a long pot is usually played from.
    const float aim = std::asin(0.1375f / 2.0f);
    const AimContact base = contactAt(aim);
    const auto change = [&](float turn)
    { return (contactAt(aim + turn).point - base.point).Length(); };
    const auto ghostChange = [&](float turn)
    { return (contactAt(aim + turn).ghost - base.ghost).Length(); };
    const auto degreesChange = [&](float turn)
    {
        const float cosine = b2Dot(contactAt(aim + turn).struckDirection, base.struckDirection);
        return std::acos(std::min(1.0f, cosine)) * 57.29578f;
    };

    // The mouse: one pixel of the window at its size, with the pointer on the target ball.
    const float pixel = layout::kViewWidth / static_cast<float>(GameManager::kWindowWidth);
    const auto pointerTurn = [&](bool fine)
    {
        PointerAim pointer;
        pointer.pressAim(target, start, aim, fine);
        pointer.played();
        pointer.moveTo(target + b2Vec2(0.0f, pixel), start, aim, fine);
        return pointer.turn(aim);
    };
    PointerAim wheel;
    wheel.turnWheel(1.0f, aim);

    const struct
    {
        const char* way;
        float turn;
        float mostMetres;
    } ways[] = {
        {"the keys' step", kAimStep, 0.1f},
        {"the keys' fine step (Shift)", kFineAimStep, 0.01f},
        {"one pixel of the pointer's drag", pointerTurn(false), 0.01f},
        {"one pixel of the pointer's drag with Shift", pointerTurn(true), 0.001f},
        {"one notch of the wheel", wheel.turn(aim), 0.01f},
    };
    std::cerr << "The smallest change of the contact point on a ball 2 m from the cue ball's "
                 "start:\n";
    for (const auto& way : ways)
    {
        const float metres = change(way.turn);
        std::cerr << "  " << way.way << ": " << way.turn << " rad: the contact point "
                  << metres * 100.0f << " cm, the ghost ball " << ghostChange(way.turn) * 100.0f
                  << " cm, the struck ball's way " << degreesChange(way.turn) << " degrees\n";
        EXPECT_GT(metres, 0.0f) << way.way;
        EXPECT_LT(metres, way.mostMetres) << way.way;
    }
    EXPECT_GT(change(kAimStep), 10.0f * change(kFineAimStep) * 0.9f);
}
