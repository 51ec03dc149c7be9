#include "game/PutBack.hpp"

#include "game/FreeSpot.hpp"
#include "game/PlayingArea.hpp"
#include "objects/CollisionFilter.hpp"
#include "objects/DynamicPolygon.hpp"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

int sendStraysBack(const b2World& world, DynamicPolygon& whiteBall, DynamicPolygon& cube,
                   std::vector<DynamicPolygon>& balls)
{
    // A body whose centre is only inside a wall is left to the wall, which pushes it back onto
    // the table.
    int returned = 0;
    // The cue ball and the cube go back to their start, as after a pocket. They are settled
    // first, so that a numbered ball put back later keeps clear of where they will stand.
    DynamicPolygon* const respawning[] = {&whiteBall, &cube};
    for (DynamicPolygon* object : respawning)
    {
        if (isWithinWallMiddles(object->body->GetPosition()))
            continue;
        object->respawnPending = true;
        ++returned;
    }
    // Numbered balls are placed at once, one after the other, so that each keeps clear of those
    // put back before it.
    for (DynamicPolygon& ball : balls)
    {
        if (ball.pocketed || isWithinWallMiddles(ball.body->GetPosition()))
            continue;
        ball.placeAt(putBackSpot(world, ball, whiteBall, cube));
        ++returned;
    }
    return returned;
}

b2Vec2 putBackSpot(const b2World& world, const DynamicPolygon& ball,
                   const DynamicPolygon& whiteBall, const DynamicPolygon& cube)
{
    // Whatever a ball would collide with stands in the way: walls, balls in play, the cue ball,
    // the cube, slider bars, spinner arms and trapdoor flaps; sensors and anchors do not. A
    // cue ball or cube about to respawn stands at its start already.
    const DynamicPolygon* const respawning[] = {&whiteBall, &cube};
    std::vector<Obstacle> obstacles;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body == ball.body)
            continue;
        b2Transform transform = body->GetTransform();
        for (const DynamicPolygon* object : respawning)
        {
            if (body == object->body && object->respawnPending)
                transform.Set(b2Vec2(object->spawnPosition.x, object->spawnPosition.y), 0.0f);
        }
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            const b2Filter& filter = fixture->GetFilterData();
            if (!fixture->IsSensor() && (filter.categoryBits & collision::kBallMask) != 0 &&
                (filter.maskBits & collision::kBallCategory) != 0)
                obstacles.push_back(Obstacle{fixture->GetShape(), transform});
        }
    }

    const b2Vec2 rackSpot(ball.spawnPosition.x, ball.spawnPosition.y);
    const float radius = ball.body->GetFixtureList()->GetShape()->m_radius;
    if (!overlapsAny(obstacles, rackSpot, radius))
        return rackSpot;
    // Only a centre line taken from wall to wall, which would need the balls lined up along it,
    // leaves the rack spot after all.
    return nearestFreePointOnLine(obstacles, radius, layout::kCentreLineY, layout::kPlayingAreaLeft,
                                  layout::kPlayingAreaRight, rackSpot.x)
        .value_or(rackSpot);
}
