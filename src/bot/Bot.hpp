#pragma once

#include "bot/Controls.hpp"
#include "bot/ShotPlanner.hpp"

#include <cstdint>
#include <functional>
#include <random>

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
    /// Pot shots whose aimed-at ball went down.
    int potsMade = 0;
    /// Updates played, each 1/60 s of game time.
    long updates = 0;
    int pocketed = 0;
    bool cleared = false;

    double simulatedMinutes() const { return static_cast<double>(updates) / 60.0 / 60.0; }
};

struct BotLimits
{
    /// The bot gives up after this many shots.
    int mostShots = 150;
    /// The longest wait for the table to come to rest after a shot, updates.
    int mostSettleUpdates = 1200;
};

/// Plays the game through the player's controls alone until every ball is pocketed or the shot
/// limit is reached. Each update it makes the calls main makes, in main's order, with values the
/// keys produce; it reads the game's public members to plan and changes nothing itself.
/// First it parks the cube on the trapdoors' trigger, which holds the bottom-left pocket open,
/// and it puts the cube back whenever it has been knocked off or the flaps have shut.
class Bot
{
public:
    /// `seed` drives the bot's own random choices: tie-breaks and fallbacks.
    Bot(GameManager& game, std::uint32_t seed, BotLimits limits = {});

    BotReport play();

    /// If set, sees the controls of every update before the game gets them.
    std::function<void(const Controls&)> onControls;
    /// If set, sees every plan with the view it was made from, before it is played.
    std::function<void(const TableView&, const ShotPlan&)> onPlan;
    /// If set, hears of every shot once it is fired and, for a pot, once the table is still.
    std::function<void(const ShotPlan&)> onShot;

private:
    /// One update: chargeShot, applyControls, update, as main calls them.
    void send(const Controls& controls);
    void idle(int updates);
    bool tableAtRest() const;
    void settle();
    /// Where the cube holds the trapdoors' trigger down.
    b2Vec2 parkingSpot(const TableView& view) const;
    /// Drives the cube onto the trapdoors' trigger and waits for the flaps to open.
    void parkCube();
    /// Drives the cube until its centre is within a few millimetres of `target`.
    void driveCubeTo(const b2Vec2& target);
    void execute(const ShotPlan& plan);

    GameManager& game;
    std::mt19937 random;
    BotLimits limits;
    BotReport report;
};
