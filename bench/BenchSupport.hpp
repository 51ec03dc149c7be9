#pragma once

#include "game/GameManager.hpp"
#include "game/ShotTiming.hpp"
#include "support/QuietConsole.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace bench
{
/// The update period main aims for, seconds.
constexpr float kStep = kUpdateInterval;
/// Iterations of every world step, as the game manager makes it.
constexpr int kSolverIterations = GameManager::kSolverIterations;

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The median of `samples`; a sample that another process interrupted cannot move it far.
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

/// A game manager built from the repository root, its start-up lines discarded.
inline std::unique_ptr<GameManager> quietGame()
{
    const QuietConsole quiet;
    return std::make_unique<GameManager>();
}

/// One paced update as main makes it, with no key held but (maybe) Space.
inline void tick(GameManager& game, bool spaceHeld)
{
    UpdateInput input;
    input.seconds = kStep;
    input.spaceHeld = spaceHeld;
    game.play(input);
}

/// The floor's twin of `tick`: the same calls in the same order, so that its world goes through
/// the same states, but only the bare world step is timed. The objects' own updates run untimed
/// because they feed back into the world (respawns, motor switching); the aim ray and the score
/// text do not, so they are left out. Returns the step's duration in seconds.
inline double tickTimingStepOnly(GameManager& twin, bool spaceHeld)
{
    twin.chargeShot(spaceHeld);
    twin.applyControls(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f);
    const Clock::time_point start = Clock::now();
    twin.world()->Step(kStep, kSolverIterations, kSolverIterations);
    const double seconds = secondsSince(start);
    for (DynamicPolygon& ball : twin.balls())
    {
        if (!ball.pocketed)
            ball.update();
    }
    for (PhysicalObject* object : twin.physicalObjects())
        object->update();
    return seconds;
}

/// True when both worlds hold bodies with bit-identical transforms and velocities, in order.
inline bool sameWorldState(const b2World& a, const b2World& b)
{
    const b2Body* x = a.GetBodyList();
    const b2Body* y = b.GetBodyList();
    for (; x != nullptr && y != nullptr; x = x->GetNext(), y = y->GetNext())
    {
        const b2Transform& p = x->GetTransform();
        const b2Transform& q = y->GetTransform();
        const b2Vec2 v = x->GetLinearVelocity();
        const b2Vec2 w = y->GetLinearVelocity();
        if (std::memcmp(&p, &q, sizeof p) != 0 || std::memcmp(&v, &w, sizeof v) != 0)
            return false;
    }
    return x == nullptr && y == nullptr;
}
} // namespace bench
