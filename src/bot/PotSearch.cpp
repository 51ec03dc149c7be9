#include "bot/PotSearch.hpp"

#include "bot/AimGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace
{
/// Charges tried, as multiples of the least that should reach the pocket.
constexpr float kChargeFactors[] = {1.0f, 1.5f, 2.2f};
constexpr int kLeastChargeUpdates = 3;
/// The cue ball should still have this speed when it meets the ball, m/s.
constexpr float kLeastMeetingSpeed = 0.3f;
/// Under demands on the first contact, the cue ball should meet its first ball faster than this,
/// m/s: the visit ends once every ball moves slower than the rest speed, 0.1 m/s, and a touch
/// after that comes too late; the rest allows for the model's error.
constexpr float kLeastContactSpeed = 0.25f;
/// A hit passes on no less than this share of the cue ball's speed, for the charge estimate.
constexpr float kLeastShare = 0.15f;
/// Aim offsets (radians) at which a pot is tested again to measure its margin.
constexpr float kMarginSteps[] = {0.0015f, 0.003f, 0.005f, 0.008f};
/// A pot with this margin (radians) is sure enough not to look for timed ones.
constexpr float kSureWithoutTiming = 0.003f;
/// The aims tried around a candidate's: this many radians-metres over the cue ball's distance,
/// within bounds.
constexpr float kWindowReach = 0.03f;
constexpr float kNarrowestWindow = 0.012f;
constexpr float kWidestWindow = 0.06f;
/// Room given around the pockets to a cue ball followed after a pot, metres: the model's paths
/// drift from the engine's after a few cushions.
constexpr float kScratchRoom = 0.15f;
constexpr float kLastBallScratchRoom = 0.35f;
/// The longest wait tried for a mechanism's gap: a little over the slider's round trip.
constexpr int kLongestWait = 240;
constexpr int kWaitStep = 2;

bool pots(const ShotOutcome& outcome)
{
    return outcome.result == ShotResult::Pocketed;
}
} // namespace

PotSearch::PotSearch(const TableView& view, ShotDemands demands)
    : view(view), asked(demands), dial(view.aimAngle, kMostAimSteps), simulator(view, Clearance{}),
      simulatorWithoutMechanisms(view, Clearance{}, Watch{false, false, false}),
      simulatorFollowingCue(view,
                            Clearance{Clearance{}.balls, Clearance{}.mechanisms, kScratchRoom},
                            Watch{true, true, false}),
      simulatorFollowingCueOnLastBall(
          view, Clearance{Clearance{}.balls, Clearance{}.mechanisms, kLastBallScratchRoom},
          Watch{true, true, false}),
      simulatorOfContact(view, Clearance{0.0f, Clearance{}.mechanisms}, Watch{true, false, true})
{
    forecasts.emplace_back(view);
}

const MechanismForecast& PotSearch::forecastAt(int steps)
{
    while (static_cast<int>(forecasts.size()) <= steps)
    {
        MechanismForecast next = forecasts.back();
        next.step();
        forecasts.push_back(next);
    }
    return forecasts[static_cast<std::size_t>(steps)];
}

ShotOutcome PotSearch::predict(const ShotPlan& plan, float aimOffset)
{
    return predict(plan, aimOffset, simulator);
}

ShotOutcome PotSearch::predictContact(const ShotPlan& plan, float aimOffset)
{
    return predict(plan, aimOffset, simulatorOfContact);
}

ShotOutcome PotSearch::predict(const ShotPlan& plan, float aimOffset, const ShotSimulator& chosen)
{
    // The game's impulse along the aim, turned into the cue ball's change of velocity; the
    // mechanisms move on while the aim turns, the bot waits and Space is held.
    const float aim = dial.aimAfter(plan.aimSteps) + aimOffset;
    const float charge = chargeAfter(plan.chargeUpdates);
    const b2Vec2 impulse(std::cos(aim) * charge, std::sin(aim) * charge);
    const b2Vec2 velocity = (1.0f / view.cue.mass) * impulse;
    return chosen.run(velocity, plan.target, forecastAt(plan.updatesBeforeShot()));
}

bool PotSearch::isLegal(const ShotPlan& plan)
{
    if (!asked.foulOtherwise)
        return true;
    const int met = plan.predicted.cueMet;
    if (met < 0 || !asked.mayHitFirst.contains(view.balls[static_cast<std::size_t>(met)].number) ||
        plan.predicted.cueMetSpeed < kLeastContactSpeed || plan.predicted.cueScratched)
        return false;
    const auto mustStayUp = [this](int ball)
    {
        return ball >= 0 &&
               asked.mustStayUp.contains(view.balls[static_cast<std::size_t>(ball)].number);
    };
    if (mustStayUp(plan.predicted.cueMetNext))
        return false;
    // A pot ends the prediction as the ball drops: the cue ball's own way on is followed apart,
    // with more room round the pockets for the last ball, where a scratch loses the match.
    if (plan.predicted.result != ShotResult::Pocketed)
        return true;
    const bool lastBall = asked.mayHitFirst.count() == 1;
    const ShotOutcome after =
        predict(plan, 0.0f, lastBall ? simulatorFollowingCueOnLastBall : simulatorFollowingCue);
    return !after.cueScratched && !mustStayUp(after.cueMetNext);
}

std::vector<int> PotSearch::chargesFor(const PotCandidate& candidate) const
{
    // Speed falls linearly with distance under the damping (v' = -d v, so dv/ds = -d); a
    // head-on hit passes the cue ball's speed on in proportion to the masses, less for a cut.
    const float d = view.rules.linearDamping;
    const BallState& ball = view.balls[static_cast<std::size_t>(candidate.target)];
    const float objectSpeed = kArrivalSpeed + d * candidate.objectDistance;
    const float share = (1.0f + view.rules.restitution) * view.cue.mass /
                        (view.cue.mass + ball.mass) * std::cos(candidate.cut);
    const float cueSpeed = objectSpeed / std::max(share, kLeastShare) + d * candidate.cueDistance;
    const int least = static_cast<int>(std::ceil(cueSpeed * view.cue.mass / kChargeStep));
    // Firmer shots too: the model often finds a firmer one surer.
    std::vector<int> charges;
    for (float factor : kChargeFactors)
    {
        const int updates = std::clamp(static_cast<int>(std::lround(least * factor)),
                                       kLeastChargeUpdates, kMostChargeUpdates);
        if (std::find(charges.begin(), charges.end(), updates) == charges.end())
            charges.push_back(updates);
    }
    return charges;
}

float PotSearch::marginOf(const ShotPlan& plan)
{
    float margin = 0.0f;
    for (float offset : kMarginSteps)
    {
        if (!pots(predict(plan, offset)) || !pots(predict(plan, -offset)))
            break;
        margin = offset;
    }
    return margin;
}

void PotSearch::tryCandidate(const PotCandidate& candidate, std::vector<ShotPlan>& found,
                             std::vector<ShotPlan>& needTiming)
{
    // The aims worth trying fan out further the nearer the ball: the contact's step-by-step
    // timing moves the ball's line more than the ghost ball says for a short shot.
    const float window =
        std::clamp(kWindowReach / candidate.cueDistance, kNarrowestWindow, kWidestWindow);
    for (int chargeUpdates : chargesFor(candidate))
    {
        const float speed = chargeAfter(chargeUpdates) / view.cue.mass;
        const float meeting = speed - view.rules.linearDamping * candidate.cueDistance;
        if (meeting < kLeastMeetingSpeed)
            continue;
        const float aim =
            ghostAim(view, candidate.target, view.cue.position, candidate.objectDirection, meeting);
        for (int steps : dial.near(aim, window))
        {
            ShotPlan plan;
            plan.kind = ShotPlan::Kind::Pot;
            plan.aimSteps = steps;
            plan.chargeUpdates = chargeUpdates;
            plan.target = candidate.target;
            plan.bank = candidate.bank;
            plan.predicted = predict(plan);
            if (pots(plan.predicted) && isLegal(plan))
            {
                plan.pocket = plan.predicted.pocket;
                plan.margin = marginOf(plan);
                found.push_back(plan);
            }
            else if (plan.predicted.blocker == Blocker::Mechanism)
            {
                const ShotOutcome free = predict(plan, 0.0f, simulatorWithoutMechanisms);
                if (pots(free))
                {
                    plan.pocket = free.pocket;
                    needTiming.push_back(plan);
                }
            }
        }
    }
}

std::optional<ShotPlan> PotSearch::timed(const ShotPlan& blocked)
{
    ShotPlan plan = blocked;
    for (int wait = kWaitStep; wait <= kLongestWait; wait += kWaitStep)
    {
        plan.waitUpdates = wait;
        plan.predicted = predict(plan);
        if (!pots(plan.predicted) || !isLegal(plan))
            continue;
        // A gap met only at one instant is too fine: the neighbours must pot as well.
        ShotPlan early = plan;
        early.waitUpdates = wait - kWaitStep;
        ShotPlan late = plan;
        late.waitUpdates = wait + kWaitStep;
        if (!pots(predict(early)) || !pots(predict(late)))
            continue;
        plan.pocket = plan.predicted.pocket;
        plan.margin = marginOf(plan);
        return plan;
    }
    return std::nullopt;
}

std::vector<ShotPlan> PotSearch::find(Route route, std::mt19937& random, std::size_t timedTries)
{
    std::vector<ShotPlan> found;
    std::vector<ShotPlan> needTiming;
    for (const PotCandidate& candidate : potCandidates(view, route))
    {
        if (asked.mayHitFirst.contains(
                view.balls[static_cast<std::size_t>(candidate.target)].number))
            tryCandidate(candidate, found, needTiming);
    }

    // Waiting for a gap costs time and trusts the forecast: only when nothing sure is on.
    const bool sureOne =
        std::any_of(found.begin(), found.end(),
                    [](const ShotPlan& plan) { return plan.margin >= kSureWithoutTiming; });
    if (sureOne)
        return found;
    std::shuffle(needTiming.begin(), needTiming.end(), random);
    const std::size_t tries = std::min(needTiming.size(), timedTries);
    for (std::size_t i = 0; i < tries; ++i)
    {
        if (std::optional<ShotPlan> plan = timed(needTiming[i]))
            found.push_back(*plan);
    }
    return found;
}
