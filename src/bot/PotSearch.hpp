#pragma once

#include "bot/AimDial.hpp"
#include "bot/MechanismForecast.hpp"
#include "bot/PotCandidates.hpp"
#include "bot/ShotDemands.hpp"
#include "bot/ShotPlan.hpp"
#include "bot/ShotSimulator.hpp"
#include "bot/TableView.hpp"

#include <optional>
#include <random>
#include <vector>

/// Turns ghost-ball candidates into pots the motion model believes in. For each candidate it
/// tries a few charges and the reachable aims around the ghost-ball aim, keeps the ones that pot
/// with how far the aim could be off (the margin), and looks for a wait that lets a pot through
/// a spinner's or the slider's gap. Under `demands` that make a foul of a wrong first contact,
/// it pots only the balls that may be met first, and keeps no pot whose cue ball follows into a
/// pocket.
class PotSearch
{
public:
    explicit PotSearch(const TableView& view, ShotDemands demands = {});

    /// Pots by `route`. Unless one of them is sure, at most `timedTries` pots that only a
    /// mechanism blocks, chosen at random, get a search for a wait.
    std::vector<ShotPlan> find(Route route, std::mt19937& random, std::size_t timedTries);

    /// The model's prediction of a plan, the aim turned by `aimOffset` radians more.
    ShotOutcome predict(const ShotPlan& plan, float aimOffset = 0.0f);
    /// As predict, but a ball counts as met only when the cue ball really touches it, not when
    /// it passes near: what the first contact of a shot is judged by.
    ShotOutcome predictContact(const ShotPlan& plan, float aimOffset = 0.0f);
    /// Whether `plan`, as predicted, is no foul under the demands: its cue ball meets a ball it
    /// may meet first and, followed after a pot, stays out of the pockets.
    bool isLegal(const ShotPlan& plan);
    const ShotDemands& demands() const { return asked; }
    const AimDial& aims() const { return dial; }

    /// The most updates the aim is turned: half a turn plus one full turn either way, so that
    /// every direction is on offer on the three interleaved grids.
    static constexpr int kMostAimSteps = 378;

private:
    /// Adds the pots near the candidate's aims to `found`, and those that fail only for a
    /// mechanism in the way to `needTiming`.
    void tryCandidate(const PotCandidate& candidate, std::vector<ShotPlan>& found,
                      std::vector<ShotPlan>& needTiming);
    /// A wait that lets a mechanism-blocked pot through, if there is one.
    std::optional<ShotPlan> timed(const ShotPlan& blocked);
    /// How far the aim can be off either way without losing the pot, radians.
    float marginOf(const ShotPlan& plan);
    /// The charge updates that send the aimed-at ball on with speed to spare.
    std::vector<int> chargesFor(const PotCandidate& candidate) const;
    ShotOutcome predict(const ShotPlan& plan, float aimOffset, const ShotSimulator& simulator);
    /// The mechanisms as they will stand after `steps` world steps.
    const MechanismForecast& forecastAt(int steps);

    const TableView& view;
    ShotDemands asked;
    AimDial dial;
    ShotSimulator simulator;
    ShotSimulator simulatorWithoutMechanisms;
    ShotSimulator simulatorFollowingCue;
    ShotSimulator simulatorFollowingCueOnLastBall;
    ShotSimulator simulatorOfContact;
    std::vector<MechanismForecast> forecasts;
};
