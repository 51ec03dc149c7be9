#include "bot/PotCandidates.hpp"

#include "bot/AimDial.hpp"
#include "bot/AimGeometry.hpp"
#include "bot/MotionModel.hpp"

#include <algorithm>
#include <cmath>

namespace
{
/// The widest cut tried, radians (80 degrees).
constexpr float kWidestCut = 1.396f;
/// A ghost position closer than this to the cue ball leaves no room to aim, metres.
constexpr float kShortestCueDistance = 0.01f;
/// A bank this close to a pocket's corner is a straight pot in disguise, metres.
constexpr float kBankNearPocket = 0.4f;
/// How a place for the cue ball is rated: cuts wider than 60 degrees (this cosine) need too
/// fine an aim, a ghost position closer than this (metres) leaves no room to aim, every metre
/// the balls travel makes a pot less likely, and a mechanism's gap makes it less likely still.
constexpr float kLeastPromisingCosine = 0.5f;
constexpr float kNearestPromisingGhost = 0.05f;
constexpr float kWorthLostPerMetre = 0.3f;
constexpr float kGuardedWorth = 0.6f;

/// Fills in the cue ball's side of a candidate; false if it cannot be played.
bool aimCueBall(const TableView& view, PotCandidate& candidate)
{
    const b2Vec2 ghost = ghostPosition(view, candidate.target, candidate.objectDirection);
    const b2Vec2 toGhost = ghost - view.cue.position;
    candidate.cueDistance = toGhost.Length();
    candidate.cut = std::fabs(wrapAngle(candidate.objectDirection - angleOf(toGhost)));
    return candidate.cut <= kWidestCut && candidate.cueDistance > kShortestCueDistance &&
           clearPath(view, view.cue.position, ghost, view.cue.radius, candidate.target);
}

void addStraight(const TableView& view, int target, int pocket, std::vector<PotCandidate>& found)
{
    const BallState& ball = view.balls[static_cast<std::size_t>(target)];
    const b2Vec2 aim = pocketAim(view, pocket);
    if (!clearPath(view, ball.position, aim, ball.radius, target))
        return;
    PotCandidate candidate;
    candidate.target = target;
    candidate.pocket = pocket;
    candidate.objectDirection = angleOf(aim - ball.position);
    candidate.objectDistance = b2Distance(aim, ball.position);
    if (aimCueBall(view, candidate))
        found.push_back(candidate);
}

void addBanks(const TableView& view, int target, int pocket, std::vector<PotCandidate>& found)
{
    const BallState& ball = view.balls[static_cast<std::size_t>(target)];
    const b2Vec2 aim = pocketAim(view, pocket);
    const float d = view.rules.linearDamping;
    for (int cushion = 0; cushion < kCushionCount; ++cushion)
    {
        const auto bank = bankPoint(view, ball.position, aim, ball.radius, cushion);
        if (!bank)
            continue;
        // Named copies rather than a structured binding: a lambda below captures the point.
        const b2Vec2 point = bank->first;
        const float kept = bank->second;
        const bool nearPocket = std::any_of(
            view.pockets.begin(), view.pockets.end(),
            [&](const Area& area) { return b2Distance(point, area.centre) < kBankNearPocket; });
        if (nearPocket || !clearPath(view, ball.position, point, ball.radius, target) ||
            !clearPath(view, point, aim, ball.radius, target))
            continue;
        PotCandidate candidate;
        candidate.target = target;
        candidate.pocket = pocket;
        candidate.bank = true;
        candidate.objectDirection = angleOf(point - ball.position);
        // The ball must reach the cushion with enough speed that what the bounce keeps still
        // carries it in: v0 = d s1 + (d s2 + arrival) / kept, written as one straight length.
        const float before = b2Distance(point, ball.position);
        const float after = b2Distance(aim, point);
        candidate.objectDistance =
            before + (d * after + kArrivalSpeed) / (kept * d) - kArrivalSpeed / d;
        if (aimCueBall(view, candidate))
            found.push_back(candidate);
    }
}
} // namespace

std::vector<PotCandidate> potCandidates(const TableView& view, Route route)
{
    std::vector<PotCandidate> found;
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        if (!view.balls[i].inPlay)
            continue;
        for (int pocket = 0; pocket < static_cast<int>(view.pockets.size()); ++pocket)
        {
            if (!pocketOpen(view, pocket))
                continue;
            if (route == Route::Straight)
                addStraight(view, static_cast<int>(i), pocket, found);
            else
                addBanks(view, static_cast<int>(i), pocket, found);
        }
    }
    return found;
}

float potential(const TableView& view, const b2Vec2& cuePosition)
{
    float best = 0.0f;
    for (std::size_t i = 0; i < view.balls.size(); ++i)
    {
        const BallState& ball = view.balls[i];
        if (!ball.inPlay)
            continue;
        const int target = static_cast<int>(i);
        for (int pocket = 0; pocket < static_cast<int>(view.pockets.size()); ++pocket)
        {
            if (!pocketOpen(view, pocket))
                continue;
            const b2Vec2 aim = pocketAim(view, pocket);
            const b2Vec2 toPocket = aim - ball.position;
            const float objectDistance = toPocket.Length();
            const b2Vec2 ghost = ghostPosition(view, target, angleOf(toPocket));
            const b2Vec2 toGhost = ghost - cuePosition;
            const float cueDistance = toGhost.Length();
            if (cueDistance < kNearestPromisingGhost)
                continue;
            const float cosCut = b2Dot(toGhost, toPocket) / (cueDistance * objectDistance);
            if (cosCut < kLeastPromisingCosine)
                continue;
            if (!clearPath(view, ball.position, aim, ball.radius, target) ||
                !clearPath(view, cuePosition, ghost, view.cue.radius, target))
                continue;
            const float distance = cueDistance + objectDistance;
            const float guarded = pocketGuarded(view, pocket) ? kGuardedWorth : 1.0f;
            const float value = cosCut / (1.0f + kWorthLostPerMetre * distance) * guarded;
            best = std::max(best, value);
        }
    }
    return best;
}
