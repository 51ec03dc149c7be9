#pragma once

#include "bot/Controls.hpp"

#include <functional>
#include <vector>

class Bot;
class GameManager;

/// What a game played by the bot came to.
struct BotReport
{
    /// Shots taken: releases of Space after a charge, with the cue ball at rest.
    int shots = 0;
    /// Of those, shots planned as pots, as moves of the cue ball and as hard scatters.
    int potShots = 0;
    int repositions = 0;
    int scatters = 0;
    /// Safe shots: under rules that make a foul of a wrong first contact, when no pot is on.
    int safeties = 0;
    /// Pot shots whose aimed-at ball went down.
    int potsMade = 0;
    /// Updates played.
    long updates = 0;
    int pocketed = 0;
    bool cleared = false;
    /// Wall-clock seconds spent choosing each shot, in the order the shots were taken.
    std::vector<double> planningSeconds;

    /// Minutes of play at 60 updates per second.
    double simulatedMinutes() const { return static_cast<double>(updates) / 60.0 / 60.0; }
};

/// Plays `game` with `bot` until the bot has finished, making on every update the calls main
/// makes, in main's order, with updates of 1/60 s. `onControls`, if set, sees the controls of
/// every update before the game gets them.
BotReport playWithBot(GameManager& game, Bot& bot,
                      const std::function<void(const Controls&)>& onControls = {});
