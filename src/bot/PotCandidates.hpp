#pragma once

#include "bot/TableView.hpp"

#include <vector>

/// The speed a potted ball should still have as it reaches the pocket, m/s.
constexpr float kArrivalSpeed = 0.4f;

/// A way to pot one ball, worked out by ghost ball: where the ball must head and how the cue
/// ball must meet it. The motion model then decides whether it really goes in.
struct PotCandidate
{
    int target = -1;
    int pocket = -1;
    /// Off a cushion on the way rather than straight in.
    bool bank = false;
    /// Where the aimed-at ball must head as it leaves the cue ball, radians.
    float objectDirection = 0.0f;
    /// Its way to the pocket, metres, with what a bank costs in speed counted as extra length.
    float objectDistance = 0.0f;
    /// From the cue ball to the ghost position, metres.
    float cueDistance = 0.0f;
    /// Between the cue ball's path and the aimed-at ball's, radians.
    float cut = 0.0f;
};

/// How pots are looked for.
enum class Route
{
    Straight,
    Bank,
};

/// Every pot on from where the cue ball stands, by the given route, that has clear paths and a
/// cut a ball can be sent along.
std::vector<PotCandidate> potCandidates(const TableView& view, Route route);

/// A quick measure, 0 to 1, of how good the straight pots from `cuePosition` look; 0 when
/// none is on. Used to choose where to send the cue ball.
float potential(const TableView& view, const b2Vec2& cuePosition);
