#pragma once

#include "bot/PotSearch.hpp"
#include "bot/ShotPlan.hpp"
#include "bot/TableView.hpp"

#include <optional>
#include <random>

/// Chooses the next play from a view of the table: the surest pot the motion model finds,
/// straight or else off a cushion; if there is none, a move of the cue ball to a place with a
/// pot on; failing that, a hard shot into a group. `random` breaks ties and varies the
/// fallbacks.
class ShotPlanner
{
public:
    ShotPlanner(const TableView& view, std::mt19937& random);

    ShotPlan choose();
    std::optional<ShotPlan> bestPot();
    std::optional<ShotPlan> bestReposition();
    ShotPlan scatter();

private:
    /// How much a pot is worth: its margin, less a little for trusting a mechanism's timing
    /// and for the time it takes.
    float score(const ShotPlan& plan) const;

    const TableView& view;
    std::mt19937& random;
    PotSearch search;
};
