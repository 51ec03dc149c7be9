#pragma once

#include "game/UpdateInput.hpp"

#include <optional>

class GameManager;

/// Where main's updates come from: when the next one is due, its controls and its length. The
/// keyboard, the bot and a recording are sources; a recorder wraps any of them.
class ControlSource
{
public:
    virtual ~ControlSource() = default;

    /// The update to play now, `elapsedSeconds` after the last one ended, or nothing if none is
    /// due yet. `game` stands as the last update left it.
    virtual std::optional<UpdateInput> nextUpdate(float elapsedSeconds,
                                                  const GameManager& game) = 0;
    /// Whether main should replace the game with a fresh one before the next update.
    virtual bool wantsNewGame() const { return false; }
    /// Tells the source that `game` has replaced the one it played.
    virtual void startNewGame(const GameManager& game) { static_cast<void>(game); }
    /// Whether the player's keys act now. When they do not, main lets go of every held key
    /// and ignores each until it is released, so that no key held across a change acts after it.
    virtual bool takesKeys() const { return true; }
};
