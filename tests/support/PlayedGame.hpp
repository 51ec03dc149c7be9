#pragma once

#include "app/ControlSource.hpp"
#include "support/CoutCapture.hpp"
#include "support/SoakDriver.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameManager;
class TablePlay;

/// A fresh game played by the session's own table play (TablePlay), from a chain of control
/// sources made for it, with all it prints from its making on captured, and each update's length
/// given: after each update, the game is rebuilt or racked afresh when the chain asks. A game is
/// recorded so, and its recording replayed so, and the two must end in the same state with the
/// same lines.
class PlayedGame
{
public:
    /// Makes the chain of sources for the fresh game.
    using SourceFor = std::function<std::unique_ptr<ControlSource>(const GameManager& game)>;
    /// The seconds from the last update to update `update` of a play() call.
    using LengthOf = std::function<float(long update)>;
    /// Called before update `update` of a play() call, once the game stands as the updates before
    /// left it: it may act as the player would, and returns false to stop there.
    using GoOn = std::function<bool(long update)>;

    explicit PlayedGame(const SourceFor& sourceFor);
    ~PlayedGame();
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    /// Plays updates until `goOn` stops or `mostUpdates` have been played. Each must be due
    /// after its length; the test fails and play stops at one that is not.
    void play(const LengthOf& lengthOf, const GoOn& goOn, long mostUpdates);
    /// Plays `recorded` as main replays it: each update due after its own length.
    void replay(const std::vector<UpdateInput>& recorded);

    GameManager& game();
    ControlSource& source();
    /// The updates played so far.
    long updates() const { return played; }
    std::vector<std::string> lines() const { return output.lines(); }
    GameState state() const;

private:
    /// Replaces the game as often as the chain asks.
    void replaceWhileAsked();

    CoutCapture output;
    std::unique_ptr<TablePlay> table;
    long played = 0;
};
