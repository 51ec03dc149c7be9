/*
 * Plays one cue shot forward in fixed steps and reports how it ends. Both run and trace enter
 * simulate, which builds a Flight around a copy of the forecast and loops: it judges the positions
 * left by the previous step, reverses spinners, solves velocities, moves the bodies, then asks
 * whether the ball that matters has stopped. Everything that changes lives in the Flight and in
 * one ShotOutcome passed through the helpers; the view is only read, so one simulator can serve
 * many shots.
 */
#include "bot/ShotSimulator.hpp"

#include "bot/ContactSolver.hpp"

#include <box2d/b2_common.h>

#include <algorithm>
#include <cmath>

namespace
{
/// The longest prediction, steps (ten seconds of play).
constexpr int kLongestPrediction = 600;
/// Below this speed a ball is as good as stopped for the prediction, m/s.
constexpr float kStoppedSpeed = 0.02f;
} // namespace

// The view is held by reference and must outlive the simulator; the clearance and watch are
// copied.
ShotSimulator::ShotSimulator(const TableView& view, Clearance clearance, Watch watch)
    : view(view), clearance(clearance), watch(watch)
{
}

// With behindOnly, cue.velocity must already include the shot, as the sign of its dot product with
// the offset decides. For a cue ball moving along +x, a touching ball at offset (-0.05, 0.01) is
// kept and one at (0.05, 0.01) is dropped; one exactly sideways gives 0 and is kept.
ShotSimulator::LeftBehind ShotSimulator::restingAgainst(const Disc& cue, int target,
                                                        bool behindOnly) const
{
    // As the engine's contacts touch: within the two radii (or the skin) and its linear slop,
    // how much further apart than those shapes still touch.
    const auto behind = [&](const b2Vec2& position)
    { return !behindOnly || b2Dot(position - cue.position, cue.velocity) <= 0.0f; };
    LeftBehind found;
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        const BallState& ball = view.balls[i];
        if (!ball.inPlay || static_cast<int>(i) == target)
            continue;
        const float reach = cue.radius + ball.radius + b2_linearSlop;
        if (b2DistanceSquared(ball.position, cue.position) < reach * reach && behind(ball.position))
            found.balls.push_back(static_cast<int>(i));
    }
    // The cube's outline decides whether it touches, but its centre decides whether it lies
    // behind.
    found.cube =
        distanceToOutline(cue.position, view.cubeOutline, view.cube.position, view.cubeAngle) <
            cue.radius + view.cubeOutline.skin + b2_linearSlop &&
        behind(view.cube.position);
    return found;
}

// Returns the first pocket in the view's order that the disc's edge overlaps, so the centre need
// not be inside. An exact graze does not count.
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

// Returns the first kind found in a fixed order, not the nearest one. Balls, cube and flaps are
// taken where the view recorded them; only the last test reads the forecast, which must therefore
// stand at the same step as the disc.
Blocker ShotSimulator::blocker(const Disc& disc, int skip, const MechanismForecast& forecast,
                               int* ball, const LeftBehind* ignored) const
{
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        const BallState& other = view.balls[i];
        if (!other.inPlay || static_cast<int>(i) == skip)
            continue;
        if (ignored != nullptr && std::find(ignored->balls.begin(), ignored->balls.end(),
                                            static_cast<int>(i)) != ignored->balls.end())
            continue;
        // Two balls of radius 0.03 with a clearance of 0.01 count as met once their centres are
        // closer than 0.07.
        const float reach = disc.radius + other.radius + clearance.balls;
        if (b2DistanceSquared(disc.position, other.position) < reach * reach)
        {
            if (ball != nullptr)
                *ball = static_cast<int>(i);
            return Blocker::Ball;
        }
    }
    const float cubeReach = disc.radius + view.cubeOutline.skin + clearance.balls;
    // The circle test is a cheap filter before the walk round the outline. The cube's radius spans
    // its corners, so nothing the outline test would accept is turned away.
    if ((ignored == nullptr || !ignored->cube) &&
        b2Distance(disc.position, view.cube.position) < view.cube.radius + cubeReach &&
        distanceToOutline(disc.position, view.cubeOutline, view.cube.position, view.cubeAngle) <
            cubeReach)
        return Blocker::Cube;
    const float mechanismReach = disc.radius + clearance.mechanisms;
    // Flaps count whether open or not, and even when watch.mechanisms is off.
    for (const FlapState& flap : view.flaps)
    {
        if (b2Distance(disc.position, flap.position) > mechanismReach + flap.flap.reach())
            continue;
        if (distanceToOutline(disc.position, flap.flap, flap.position, flap.angle) <
            mechanismReach + flap.flap.skin)
            return Blocker::Flap;
    }
    if (watch.mechanisms &&
        forecast.distanceToMechanisms(disc.position, mechanismReach) < mechanismReach)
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

// With a target of -1 no hit is ever reported, so ballMoving stays false and the cue ball alone
// ends the loop.
ShotOutcome ShotSimulator::simulate(b2Vec2 cueVelocity, int target,
                                    const MechanismForecast& forecast,
                                    std::vector<b2Vec2>* cuePath) const
{
    // The cue ball may still roll slowly until the shot: it starts where the forecast has it.
    Flight flight{forecast.cueBall(), Disc{}, forecast};
    flight.forecast.releaseCueBall();
    flight.target = target;
    // The impulse adds to whatever speed the ball still has. This must precede restingAgainst,
    // which judges "behind" by the resulting direction.
    flight.cue.velocity += cueVelocity;
    if (target >= 0)
        flight.ball = Disc(view.balls[static_cast<std::size_t>(target)]);
    // Starting inside the trigger is not entering it; without this, passTrigger would reverse the
    // spinners on the first step.
    flight.cueInTrigger = inSpinnerTrigger(flight.cue);
    if (watch.contactAsTheGame)
        flight.leftBehind = restingAgainst(flight.cue, target, true);

    ShotOutcome outcome;
    for (int step = 1; step <= kLongestPrediction; ++step)
    {
        // Contacts are found where the previous step left the bodies.
        if (flight.ballMoving && targetDone(flight, outcome))
        {
            // This step has not been played yet, so its number is handed on and both phases share
            // one budget: a pot found at step 200 leaves at most 401 passes, 200 to 600.
            if (watch.cueAfterPot && outcome.result == ShotResult::Pocketed)
                followCueAfterPot(flight, step, outcome);
            return outcome;
        }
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
    // The steps ran out with a ball still rolling. That is reported as a stop, and cueRest is
    // simply the last position reached.
    outcome.result = flight.ballMoving ? ShotResult::TargetStopped : ShotResult::CueStopped;
    outcome.cueRest = flight.cue.position;
    return outcome;
}

// Pockets are asked first, so a ball that reaches one while brushing a neighbour counts as potted.
// The view keeps the cue ball apart from its other balls, so it cannot block the target here.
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

// Ends the prediction only while the target is unmoved. Later, a scratch or a block merely retires
// the cue ball, and the result written here is replaced by the target's own ending.
bool ShotSimulator::cueDone(Flight& flight, bool& hit, ShotOutcome& outcome) const
{
    // Once the aimed-at ball is on its way, what becomes of the cue ball no longer matters.
    if (pocketTouched(flight.cue) >= 0)
    {
        flight.cueActive = false;
        outcome.result = ShotResult::CueScratched;
        outcome.cueScratched = true;
        return !flight.ballMoving;
    }
    if (!flight.leftBehind.empty())
    {
        // What was left behind is met again only once the cue ball has parted from it.
        const LeftBehind still = restingAgainst(flight.cue, flight.target, false);
        // The list only shrinks: an entry that no longer touches is dropped for good, so the cue
        // ball can be blocked by it on the way back.
        std::vector<int>& balls = flight.leftBehind.balls;
        balls.erase(std::remove_if(balls.begin(), balls.end(),
                                   [&still](int ball) {
                                       return std::find(still.balls.begin(), still.balls.end(),
                                                        ball) == still.balls.end();
                                   }),
                    balls.end());
        flight.leftBehind.cube = flight.leftBehind.cube && still.cube;
    }
    int met = -1;
    // The target is skipped because it is there to be hit, and once it moves its place in the view
    // is out of date.
    const Blocker found =
        blocker(flight.cue, flight.target, flight.forecast, &met, &flight.leftBehind);
    if (found != Blocker::None)
    {
        flight.cueActive = false;
        outcome.result = ShotResult::CueBlocked;
        outcome.blocker = found;
        // If a ball was met before, this one is the next. For the cube, a flap or a mechanism met
        // is still -1, so storing it leaves cueMetNext at none.
        if (outcome.cueMet < 0 && met >= 0)
        {
            outcome.cueMet = met;
            outcome.cueMetSpeed = flight.cue.velocity.Length();
        }
        else if (outcome.cueMetNext < 0)
            outcome.cueMetNext = met;
        return !flight.ballMoving;
    }
    // No clearance is passed here, and this comes after the blocker test, so another ball within
    // reach on the same step wins over the target.
    hit = flight.target >= 0 && touching(flight.cue, flight.ball);
    if (hit && outcome.cueMet < 0)
    {
        outcome.cueMet = flight.target;
        outcome.cueMetSpeed = flight.cue.velocity.Length();
    }
    return false;
}

// Only a change from outside to inside reverses the spinners. The balls are tracked separately, so
// two entries in one step reverse them twice.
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

// Damping comes before the hit, so the contact is solved with the reduced speeds, and move then
// uses the solved ones.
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
    // A repeated touch still changes the velocities, but the cut angle is taken from the first hit
    // only.
    if (flight.ballMoving)
        return;
    flight.ballMoving = true;
    const b2Vec2 after = flight.ball.velocity;
    // The cross and dot products give the angle without normalising: before (1, 0) and after (1,
    // 1) give atan2(1, 1), about 0.785 rad. Dropping the sign makes left and right cuts equal.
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
    // Steps once per pass whatever the balls do, which keeps the mechanisms in time with the step
    // count.
    flight.forecast.step();
}

// Does nothing if the cue ball was already retired. The result stays Pocketed; only cueScratched
// and cueMetNext can change. No left-behind list is passed, so every ball in play except the
// target can stop it.
void ShotSimulator::followCueAfterPot(Flight& flight, int step, ShotOutcome& outcome) const
{
    for (; step <= kLongestPrediction && flight.cueActive; ++step)
    {
        const bool nearPocket = std::any_of(view.pockets.begin(), view.pockets.end(),
                                            [&](const Area& pocket) {
                                                return distanceToArea(flight.cue.position, pocket) <
                                                       flight.cue.radius + clearance.pockets;
                                            });
        if (nearPocket)
        {
            outcome.cueScratched = true;
            return;
        }
        int met = -1;
        if (blocker(flight.cue, flight.target, flight.forecast, &met) != Blocker::None)
        {
            if (outcome.cueMetNext < 0)
                outcome.cueMetNext = met;
            return;
        }
        if (flight.cue.velocity.Length() < kStoppedSpeed)
            return;
        // The same order as in solve and move: damp, advance, then the mechanisms.
        damp(flight.cue, view.rules);
        advance(flight.cue, view.rules);
        flight.forecast.step();
    }
}

// Once the target moves only its speed counts, so a cue ball still rolling does not prolong the
// prediction.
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
    // A speed v that decays at rate c covers v / c more: 0.01 m/s with a damping of 0.5 adds 0.02
    // m.
    outcome.cueRest = flight.cue.position + (1.0f / view.rules.linearDamping) * flight.cue.velocity;
    return true;
}
