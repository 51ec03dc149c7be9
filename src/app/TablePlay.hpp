#pragma once

#include "app/ControlSource.hpp"

#include <SFML/System/Clock.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class GameManager;

/// The game on the table and the chain of control sources that plays it: the main loop without
/// its window, which the session, the tests' harnesses and the benches all drive. Each pass
/// plays the update the source has due, timed from the end of the last one, then the rebuilt
/// table or the fresh rack the source asks for; while the source catches up with play that went
/// on elsewhere, or has more updates in hand whose time has come, it does so again within the
/// same pass for up to a frame's time, so that the window still answers.
class TablePlay
{
public:
    /// Makes each game: the first one, and each fresh or rebuilt table after it, so that whatever
    /// a game needs attached is attached to all of them alike.
    using GameMaker = std::function<std::unique_ptr<GameManager>()>;
    /// Makes the chain of sources for the first game.
    using SourceMaker = std::function<std::unique_ptr<ControlSource>(const GameManager& game)>;
    /// How a game came to replace the one played.
    struct Replacement
    {
        /// Rebuilt from a saved table, rather than racked afresh.
        bool rebuilt = false;
        /// What the saved table held that the game could not take, in one line; empty when it went
        /// on whole (as it does: the source checks a table before it offers it).
        std::string problem;
    };
    /// Told of each game that replaced the one played, once the source has been told.
    using ReplacedHook = std::function<void(const GameManager& game, const Replacement& how)>;

    /// Makes the first game and its sources; the clock of the first update starts now. The time
    /// since the last update counts `timeScale` times over, so that a harness can play faster
    /// than the clock; the game itself always plays at 1.
    TablePlay(GameMaker newGame, const SourceMaker& makeSource, double timeScale = 1.0);
    ~TablePlay();
    TablePlay(const TablePlay&) = delete;
    TablePlay& operator=(const TablePlay&) = delete;

    /// One pass: the update due now, if one is, and the table the source asks for; more of both
    /// while the source catches up or has more due; then the source is told the pass is over.
    /// Returns the last update played, or nothing.
    std::optional<UpdateInput> pass();
    /// The update the source has due `elapsedSeconds` after the last one, played, then the
    /// rebuilt or fresh table it asks for. Returns the update played, or nothing when none was due.
    std::optional<UpdateInput> playDue(float elapsedSeconds);
    /// Replaces the game when the source asks: a rebuilt table before a fresh rack. Returns
    /// whether it did.
    bool replaceIfAsked();
    /// Sleeps until the source's next update may be due, for at most about 1/60 s.
    void waitUntilDue() const;

    /// Counts the time to the next update from now, as after a pause that the game holds no time
    /// for.
    void restartClock() { sinceUpdate.restart(); }
    /// Seconds since the last update ended, or since the game was replaced, as the source is told.
    float secondsSinceUpdate() const;
    GameManager& game() { return *table; }
    const GameManager& game() const { return *table; }
    ControlSource& source() { return *chain; }
    const ControlSource& source() const { return *chain; }
    void setReplacedHook(ReplacedHook hook) { replaced = std::move(hook); }

private:
    /// A fresh game, with the overlay as it was, replaces the one played.
    void replaceGame();

    GameMaker newGame;
    double timeScale;
    std::unique_ptr<GameManager> table;
    std::unique_ptr<ControlSource> chain;
    ReplacedHook replaced;
    /// Time since the last update ended, or since the game was replaced.
    sf::Clock sinceUpdate;
};
