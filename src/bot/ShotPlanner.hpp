#pragma once

#include "bot/PotSearch.hpp"
#include "bot/ShotPlan.hpp"
#include "bot/TableView.hpp"

#include <optional>
#include <random>

/// Chooses the next play from a view of the table: the surest pot the motion model finds,
/// straight or else off a cushion; if there is none, a move of the cue ball to a place with a
/// pot on; failing that, a hard shot into a group. `random` breaks ties and varies the
/// fallbacks. Under demands that make a foul of a wrong first contact, it pots only the balls
/// it may meet first, breaks the rack with a hard shot, and when it sees no pot plays the
/// surest safe shot that meets one of those balls first; a shot that touches nothing is never
/// one of its moves.
class ShotPlanner
{
public:
    ShotPlanner(const TableView& view, std::mt19937& random, ShotDemands demands = {});

    ShotPlan choose();
    std::optional<ShotPlan> bestPot();
    std::optional<ShotPlan> bestReposition();
    ShotPlan scatter();
    /// A hard shot into a group whose first contact is allowed, if one is.
    std::optional<ShotPlan> legalScatter();
    /// The safe shot whose first contact stays allowed over the widest spread of aims.
    std::optional<ShotPlan> bestSafety();

private:
    /// How much a pot is worth: its margin, less a little for trusting a mechanism's timing
    /// and for the time it takes.
    float score(const ShotPlan& plan) const;
    /// Balls in play by how crowded they stand, most crowded first; ties in random order.
    std::vector<int> byCrowding(BallSet among);
    /// A full-power shot straight at ball `target`, predicted.
    ShotPlan scatterAt(int target);
    /// How far either way (radians) the aim of `plan` can be off with its first contact still
    /// allowed.
    float legalSpread(const ShotPlan& plan);
    /// Scores the safe shot of `aimSteps` and `chargeUpdates`, and keeps it in `best` if it is
    /// legal and scores above `bestScore`.
    void trySafety(int aimSteps, int chargeUpdates, std::optional<ShotPlan>& best,
                   float& bestScore);

    const TableView& view;
    std::mt19937& random;
    PotSearch search;
};
