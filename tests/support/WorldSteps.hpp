#pragma once

#include "game/GameManager.hpp"

#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

/// The game's update length and solver iterations, for tests that run a world.
constexpr float kTestTimeStep = kUpdateInterval;
constexpr int kVelocityIterations = GameManager::kSolverIterations;
constexpr int kPositionIterations = GameManager::kSolverIterations;

inline void stepWorld(b2World& world, int steps = 1)
{
    for (int i = 0; i < steps; ++i)
        world.Step(kTestTimeStep, kVelocityIterations, kPositionIterations);
}

/// Steps `world` until `done()` holds, at most `maxSteps` times; returns whether it came true.
template <class Condition> bool stepUntil(b2World& world, int maxSteps, Condition done)
{
    for (int i = 0; i < maxSteps; ++i)
    {
        stepWorld(world);
        if (done())
            return true;
    }
    return false;
}

/// Whether the world holds a touching contact between the two bodies, in either order.
inline bool areTouching(b2World& world, const b2Body* first, const b2Body* second)
{
    for (b2Contact* contact = world.GetContactList(); contact != nullptr;
         contact = contact->GetNext())
    {
        const b2Body* a = contact->GetFixtureA()->GetBody();
        const b2Body* b = contact->GetFixtureB()->GetBody();
        if (contact->IsTouching() && ((a == first && b == second) || (a == second && b == first)))
            return true;
    }
    return false;
}
