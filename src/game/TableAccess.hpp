#pragma once

#include "game/BallSet.hpp"
#include "game/BodyState.hpp"
#include "game/GameManager.hpp"

#include <cstdint>
#include <string>
#include <vector>

// A table text holds, in order: the bodies in the world's order, the joints' motors in the
// world's order, the slider's and trapdoors' own state, the cue ball, the cube, the balls and
// the walls, the game's counters, and the shots.

/// The first word of every table text, and the version of its layout.
constexpr char kTableKeyword[] = "table";
constexpr int kTableVersion = 1;

/// What saving and restoring a table reach inside a GameManager beyond what it shows everyone:
/// its shots and first-contact state, and the table's objects to set. Only TableSave.cpp and
/// TableRestore.cpp use it.
struct TableAccess
{
    using Shot = GameManager::Shot;

    /// Everything a table text holds, read and checked, before any of it is put on a game.
    struct Values
    {
        std::vector<BodyValues> bodies;
        std::vector<MotorValues> motors;
        float sliderSpeed = 0.0f;
        int sliderCooldown = 0;
        int trapdoorUpdateCounts[2] = {0, 0};
        bool trapdoorsClosing[2] = {true, true};
        PieceValues cue;
        float aimAngle = 0.0f;
        PieceValues cube;
        std::vector<PieceValues> balls;
        std::vector<std::uint32_t> wallColours;
        int pocketed = 0;
        float charge = 0.0f;
        long long strays = 0;
        int cueBallDrops = 0;
        bool firstContactPending = false;
        BallSet leftBehind;
        /// Every shot fired, kept or not.
        int shotCount = 0;
        /// The last shots, at most kShotsKept.
        std::vector<Shot> shotsKept;
    };

    /// Writes the game's counters and shots after the objects' words.
    static void writeCountsAndShots(StateWriter& out, const GameManager& game);
    /// Puts checked `values` onto the fresh `game`.
    static void apply(GameManager& game, const Values& values);
};
