#pragma once

#include "bot/TableView.hpp"

#include <box2d/b2_common.h>

/// The engine's position pass stops once every overlap is below this, metres.
constexpr float kSettledOverlap = 3.0f * b2_linearSlop;

/// A ball on the move as the bot predicts it, one world step at a time, the way the engine
/// integrates it: velocities damped first, then contacts solved, then positions moved.
struct Disc : BallState
{
    Disc() = default;
    /// Starts from the ball as the view saw it.
    explicit Disc(const BallState& ball) : BallState(ball) {}

    float inertia() const { return 0.5f * mass * radius * radius; }
};

/// The four cushions as the bot numbers them.
enum Cushion
{
    kLeftCushion,
    kRightCushion,
    kTopCushion,
    kBottomCushion,
    kCushionCount,
};

/// The unit normal of a cushion's face, pointing into the table.
b2Vec2 inwardNormal(int cushion);
/// How far `point` stands from a cushion's face, inside the table.
float distanceFromCushion(const b2Vec2& point, int cushion, const PhysicsRules& rules);

/// Damps the velocities for one step, as the engine does before it solves contacts.
void damp(Disc& disc, const PhysicsRules& rules);

/// Moves the disc through one step among the cushions as the engine does: the contact solver
/// bounces it off cushions it touched as the step began, the time-of-impact pass catches it
/// when it reaches one on the way, and both push it back out of an overlap. Returns how many
/// cushions it reached on the way.
int advance(Disc& disc, const PhysicsRules& rules);

/// One world step of a ball left to itself, as the engine takes it: damped, moved among the
/// cushions, and put to sleep with its velocities zeroed once it has moved slower than the
/// engine's sleep tolerances for b2_timeToSleep; `slowSeconds` counts that time, from 0 for a
/// ball whose time is not known.
void roll(Disc& disc, const PhysicsRules& rules, float& slowSeconds);
/// Rolls the disc, left to itself, until the engine would put it to sleep: where a ball that
/// meets nothing comes to rest.
void rollToRest(Disc& disc, const PhysicsRules& rules);
/// Moves every numbered ball of `view` that still rolls to where it comes to rest by itself,
/// meeting nothing on the way.
void settleBalls(TableView& view);
