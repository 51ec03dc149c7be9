#pragma once

#include "bot/AimDrag.hpp"
#include "bot/BotLevel.hpp"
#include "bot/BotReport.hpp"
#include "bot/Controls.hpp"
#include "bot/CubeParking.hpp"
#include "bot/ShotDemands.hpp"
#include "bot/ShotPlanner.hpp"
#include "bot/TableView.hpp"
#include "bot/WorkerThread.hpp"
#include "game/ShotTiming.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class GameManager;

/// kMostShotSeconds in updates of 1/60 s.
constexpr int kMostShotUpdates = static_cast<int>(kMostShotSeconds / kUpdateInterval + 0.5f);

struct BotLimits
{
    /// The bot gives up after this many shots.
    int mostShots = 150;
    /// The longest wait for the table to come to rest after a shot, updates.
    int mostSettleUpdates = kMostShotUpdates;
};

/// Where the bot works out its shots.
enum class Planning
{
    /// On the caller's thread, within the update that needs the shot: for play that nothing
    /// watches, where an update may take as long as it likes.
    Inline,
    /// On a worker thread, from a copy of the table, while the updates go on with every key
    /// released; the shot starts on the first update after the plan is ready. For play in a
    /// window, which must keep its pace while the bot thinks.
    Background,
};

/// Plays the game through the player's controls alone until every ball is pocketed or a limit
/// is reached, one update at a time: asked before each update, it answers with the keys it
/// holds, which the caller hands to the game with GameManager::play. It reads the game through
/// TableView and TableStatus alone and changes nothing itself.
/// It turns the aim as a player drags it with the mouse, in a few updates. It parks the cube on
/// the trapdoors' trigger, which holds the bottom-left pocket open and takes the cube off the
/// table's middle, only when that helps the shot: when the shot it would plan with the cube
/// parked is a pot, and a surer one than it plans with the table as it stands.
class Bot
{
public:
    /// `seed` drives the bot's own random choices: tie-breaks and fallbacks, and at the easier
    /// levels, from a generator of their own, the errors of its shots.
    explicit Bot(std::uint32_t seed, BotLimits limits = {}, Planning planning = Planning::Inline,
                 BotLevel level = BotLevel::Hard);
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// The keys for the next update of `game`, read as its last update left it; nothing once
    /// the bot has finished. Every call must be followed by one update of the same game.
    std::optional<Controls> next(const GameManager& game);

    /// The length of the updates the game is given, seconds, which the bot's predictions step
    /// by; 1/60 s unless set. Main's updates in a window run a little longer.
    void setUpdateSeconds(float seconds) { updateSeconds = seconds; }

    /// From now on plays one visit at a time: it takes one shot (aiming first, and parking the
    /// cube where that helps), answers nothing from the update after the game fired it, and waits
    /// there until asked for its next visit. Call it again for each visit; a pot is counted at the
    /// next one. The visit's shot is planned to meet `demands`.
    void playOneVisit(const ShotDemands& demands = {});
    /// True from the update after a visit's shot until the next call to playOneVisit.
    bool isVisitOver() const { return phase == Phase::VisitOver; }

    /// True once the table is clear or a limit is reached; the report is then complete.
    bool isFinished() const { return phase == Phase::Finished; }
    /// True while a plan is being worked out on the worker thread.
    bool isThinking() const { return phase == Phase::Think; }
    const BotReport& report() const { return summary; }

    /// If set, sees every plan with the view it was made from, before it is played.
    std::function<void(const TableView&, const ShotPlan&)> onPlan;
    /// If set, hears of every shot once it is fired and, for a pot, once the table is still.
    std::function<void(const ShotPlan&)> onShot;

private:
    /// The steps of a game, each of which lasts some updates.
    enum class Phase
    {
        Begin,
        NextShot,
        SettleTable,
        SettleCue,
        Park,
        Plan,
        Think,
        TurnAim,
        Wait,
        Charge,
        Release,
        ConfirmShot,
        CountPot,
        ShotDone,
        VisitOver,
        Finish,
        Finished,
    };

    /// A plan, whether parking the cube first helps it, and the wall-clock seconds it took to
    /// make.
    struct Planned
    {
        ShotPlan plan;
        bool parkFirst = false;
        double seconds = 0.0;
    };

    /// Moves through the phases that take no update until one gives the keys for this update.
    std::optional<Controls> decide(const GameManager& game);
    /// Waits for the balls to stand still and then the cue ball to come to rest, then goes on
    /// to `then`.
    void startSettling(Phase then);
    /// Puts the cube on the trapdoors' trigger if it is not there, then goes on to `then`.
    void startParking(Phase then);
    /// Chooses the next shot from `planView`, on this thread or the worker's.
    void startPlanning();
    /// Parks the cube if the finished plan says so, and plans again; else starts playing the
    /// plan, turned by the level's errors.
    void startShot();
    /// Works out the shot for `planView`, and if `weighParking`, whether parking first helps it;
    /// timed.
    Planned makePlan();
    void countShot();

    std::mt19937 random;
    /// Draws the errors of the easier levels; used on the caller's thread only.
    std::mt19937 errorRandom;
    BotLevel level;
    BotLimits limits;
    Planning planning;
    BotReport summary;
    float updateSeconds = kUpdateInterval;

    Phase phase = Phase::Begin;
    /// Updates spent so far in a phase that counts them.
    int count = 0;
    Phase afterSettling = Phase::NextShot;
    Phase afterParking = Phase::NextShot;
    /// Where the next visit starts, once the last one is over.
    Phase afterVisit = Phase::NextShot;
    bool visitsOnly = false;
    CubeParking parking;

    /// What the rules ask of the visit's shot.
    ShotDemands visitDemands;
    /// The table the next shot is planned from, what it must meet, and the plan made from
    /// them. While the worker plans, it alone uses them and the random engine.
    TableView planView;
    ShotDemands planDemands;
    Planned planned;
    /// Whether the plan being made weighs parking the cube first: not once the bot has parked for
    /// this shot.
    bool weighParking = false;
    /// Whether the cube has been parked for the shot being planned.
    bool parkedForShot = false;
    /// Updates played with released keys while the worker was planning.
    int thinkingUpdates = 0;
    ShotPlan plan;
    /// Turns the aim to the plan's.
    AimDrag drag;
    /// Updates still to wait before charging: the plan's wait less the thinking updates.
    int waitUpdates = 0;
    /// Plans in the background; declared last, so that it finishes before the members it uses
    /// go away.
    std::unique_ptr<WorkerThread> worker;
};
