#pragma once

#include "bot/Controls.hpp"

#include <box2d/b2_math.h>

#include <optional>

class GameManager;
struct ShotPlan;
struct TableView;

/// Parks the cube on the trapdoors' trigger, which holds the bottom-left pocket open, and waits
/// for the flaps to swing open, one update at a time through the cube's keys. It reads the cube
/// and the flaps on every update through TableStatus, and copies the table once only, to find
/// its spots; it changes nothing itself.
class CubeParking
{
public:
    /// Starts afresh: the next update looks where the cube stands. With `sparingBalls`, the cube
    /// stays where it is rather than drive past a numbered ball on its way.
    void start(bool sparingBalls = false);
    /// The keys for the next update of `game`; nothing once the cube is parked with the flaps
    /// open, or once it has tried for as long as it may. Every answer with keys must be followed
    /// by one update of the same game.
    std::optional<Controls> next(const GameManager& game);

    /// Where the cube stands, parked, on the table of `view`.
    static b2Vec2 parkingSpot(const TableView& view);
    /// The table of `view` as it would stand once parked: the cube on its spot and the flaps
    /// swung out of their pocket's way. Only for weighing a plan: the open flaps are left out.
    static TableView parkedView(const TableView& view);
    /// Whether parking helps the shot: `parked`, planned on parkedView, is a pot (through the
    /// pocket the flaps then leave open, or on a line the cube no longer stands in), and
    /// `asItStands`, planned on the table as it stands, is no pot or one with less than half the
    /// margin.
    static bool helps(const ShotPlan& asItStands, const ShotPlan& parked);

private:
    enum class Step
    {
        Look,
        DriveToSpot,
        Drive,
        OpenFlaps,
    };

    /// Where the cube goes; the table's layout fixes both.
    struct Spots
    {
        /// Where it stands to hold the trigger down.
        b2Vec2 park{0.0f, 0.0f};
        /// Where it backs off to, to press the trigger again.
        b2Vec2 backOff{0.0f, 0.0f};
    };

    static Spots spotsFor(const TableView& view);
    /// Drives the cube until its centre is within a few millimetres of `target`, stops it with
    /// one update of released keys, then goes on to `then`.
    void startDriving(const b2Vec2& target, Step then);
    /// The keys that drive a cube at `cube` towards `driveTarget`; none held once it is there.
    Controls driveKeys(const b2Vec2& cube) const;

    Step step = Step::Look;
    bool sparesBalls = false;
    /// Updates spent so far in a step that counts them.
    int count = 0;
    Step afterDriving = Step::Look;
    /// Found on the first update from a copy of the table.
    std::optional<Spots> spots;
    b2Vec2 driveTarget{0.0f, 0.0f};
};
