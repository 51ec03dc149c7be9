#include "bot/ShotSimulator.hpp"

#include "bot/ContactSolver.hpp"

#include <algorithm>
#include <cmath>

namespace
{
/// The longest prediction, steps (ten seconds of play).
constexpr int kLongestPrediction = 600;
/// Below this speed a ball is as good as stopped for the prediction, m/s.
constexpr float kStoppedSpeed = 0.02f;
} // namespace

ShotSimulator::ShotSimulator(const TableView& view, Clearance clearance, bool mechanisms)
    : view(view), clearance(clearance), mechanisms(mechanisms)
{
}

int ShotSimulator::pocketTouched(const Disc& disc) const
{
    for (std::size_t i = 0; i < view.pockets.size(); ++i)
    {
        if (distanceToArea(disc.position, view.pockets[i]) < disc.radius)
            return static_cast<int>(i);
    }
    return -1;
}

bool ShotSimulator::inSpinnerTrigger(const Disc& disc) const
{
    return distanceToArea(disc.position, view.spinnerTrigger) < disc.radius;
}

Blocker ShotSimulator::blocker(const Disc& disc, int skip, const MechanismForecast& forecast) const
{
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        const BallState& ball = view.balls[i];
        if (!ball.inPlay || static_cast<int>(i) == skip)
            continue;
        const float reach = disc.radius + ball.radius + clearance.balls;
        if (b2DistanceSquared(disc.position, ball.position) < reach * reach)
            return Blocker::Ball;
    }
    const float cubeReach = disc.radius + view.cubeOutline.skin + clearance.balls;
    if (b2Distance(disc.position, view.cube.position) < view.cube.radius + cubeReach &&
        distanceToOutline(disc.position, view.cubeOutline, view.cube.position, view.cubeAngle) <
            cubeReach)
        return Blocker::Cube;
    const float mechanismReach = disc.radius + clearance.mechanisms;
    for (const FlapState& flap : view.flaps)
    {
        if (b2Distance(disc.position, flap.position) > mechanismReach + flap.flap.reach())
            continue;
        if (distanceToOutline(disc.position, flap.flap, flap.position, flap.angle) <
            mechanismReach + flap.flap.skin)
            return Blocker::Flap;
    }
    if (mechanisms && forecast.distanceToMechanisms(disc.position, mechanismReach) < mechanismReach)
        return Blocker::Mechanism;
    return Blocker::None;
}

ShotOutcome ShotSimulator::run(b2Vec2 cueVelocity, int target,
                               const MechanismForecast& forecast) const
{
    return simulate(cueVelocity, target, forecast, nullptr);
}

ShotOutcome ShotSimulator::trace(b2Vec2 cueVelocity, int target, const MechanismForecast& forecast,
                                 std::vector<b2Vec2>& cuePath) const
{
    return simulate(cueVelocity, target, forecast, &cuePath);
}

ShotOutcome ShotSimulator::simulate(b2Vec2 cueVelocity, int target,
                                    const MechanismForecast& forecast,
                                    std::vector<b2Vec2>* cuePath) const
{
    Flight flight{Disc(view.cue), Disc{}, forecast};
    flight.target = target;
    flight.cue.velocity += cueVelocity;
    if (target >= 0)
        flight.ball = Disc(view.balls[static_cast<std::size_t>(target)]);
    flight.cueInTrigger = inSpinnerTrigger(flight.cue);

    ShotOutcome outcome;
    for (int step = 1; step <= kLongestPrediction; ++step)
    {
        // Contacts are found where the previous step left the bodies.
        if (flight.ballMoving && targetDone(flight, outcome))
            return outcome;
        bool hit = false;
        if (flight.cueActive && cueDone(flight, hit, outcome))
            return outcome;
        passTrigger(flight);
        solve(flight, hit, outcome);
        move(flight, hit);
        if (cuePath != nullptr)
            cuePath->push_back(flight.cue.position);
        if (stopped(flight, outcome))
            return outcome;
    }
    outcome.result = flight.ballMoving ? ShotResult::TargetStopped : ShotResult::CueStopped;
    outcome.cueRest = flight.cue.position;
    return outcome;
}

bool ShotSimulator::targetDone(Flight& flight, ShotOutcome& outcome) const
{
    const int pocket = pocketTouched(flight.ball);
    if (pocket >= 0)
    {
        outcome.result = ShotResult::Pocketed;
        outcome.pocket = pocket;
        return true;
    }
    outcome.blocker = blocker(flight.ball, flight.target, flight.forecast);
    if (outcome.blocker == Blocker::None)
        return false;
    outcome.result = ShotResult::TargetBlocked;
    return true;
}

bool ShotSimulator::cueDone(Flight& flight, bool& hit, ShotOutcome& outcome) const
{
    // Once the aimed-at ball is on its way, what becomes of the cue ball no longer matters.
    if (pocketTouched(flight.cue) >= 0)
    {
        flight.cueActive = false;
        outcome.result = ShotResult::CueScratched;
        return !flight.ballMoving;
    }
    const Blocker found = blocker(flight.cue, flight.target, flight.forecast);
    if (found != Blocker::None)
    {
        flight.cueActive = false;
        outcome.result = ShotResult::CueBlocked;
        outcome.blocker = found;
        return !flight.ballMoving;
    }
    hit = flight.target >= 0 && touching(flight.cue, flight.ball);
    return false;
}

void ShotSimulator::passTrigger(Flight& flight) const
{
    // Entering the spinners' trigger turns them round for this very step.
    const bool cueIn = flight.cueActive && inSpinnerTrigger(flight.cue);
    const bool ballIn = flight.ballMoving && inSpinnerTrigger(flight.ball);
    if (cueIn && !flight.cueInTrigger)
        flight.forecast.reverseSpinners();
    if (ballIn && !flight.ballInTrigger)
        flight.forecast.reverseSpinners();
    flight.cueInTrigger = cueIn;
    flight.ballInTrigger = ballIn;
}

void ShotSimulator::solve(Flight& flight, bool hit, ShotOutcome& outcome) const
{
    const PhysicsRules& rules = view.rules;
    if (flight.cueActive)
        damp(flight.cue, rules);
    if (flight.ballMoving)
        damp(flight.ball, rules);
    if (!hit)
        return;

    // A ball resting on a cushion is held by it during the hit: the engine solves every touch
    // of the two balls together.
    const b2Vec2 before = flight.cue.velocity;
    std::vector<Touch> touches = {discTouch(flight.cue, flight.ball)};
    for (const Touch& touch : cushionTouches(flight.ball, rules))
        touches.push_back(touch);
    for (const Touch& touch : cushionTouches(flight.cue, rules))
        touches.push_back(touch);
    solveTouches(touches, rules);
    if (flight.ballMoving)
        return;
    flight.ballMoving = true;
    const b2Vec2 after = flight.ball.velocity;
    outcome.cutAngle =
        std::fabs(std::atan2(before.x * after.y - before.y * after.x, b2Dot(before, after)));
}

void ShotSimulator::move(Flight& flight, bool hit) const
{
    if (flight.cueActive)
        advance(flight.cue, view.rules);
    if (flight.ballMoving)
        advance(flight.ball, view.rules);
    if (hit)
        separate(flight.cue, flight.ball, view.rules);
    flight.forecast.step();
}

bool ShotSimulator::stopped(const Flight& flight, ShotOutcome& outcome) const
{
    if (flight.ballMoving)
    {
        if (flight.ball.velocity.Length() >= kStoppedSpeed)
            return false;
        outcome.result = ShotResult::TargetStopped;
        return true;
    }
    if (flight.cue.velocity.Length() >= kStoppedSpeed)
        return false;
    // What is left of the glide is a few centimetres along the same line.
    outcome.result = ShotResult::CueStopped;
    outcome.cueRest = flight.cue.position + (1.0f / view.rules.linearDamping) * flight.cue.velocity;
    return true;
}
