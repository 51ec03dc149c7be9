#pragma once

#include <box2d/b2_math.h>

#include <optional>

class GameManager;

/// One update as main plays it: the controls it passes to chargeShot and applyControls, and
/// the seconds it passes to update.
struct UpdateInput
{
    float seconds = 0.0f;
    bool spaceHeld = false;
    /// The cube's velocity, each component -1, 0 or +1 m/s.
    b2Vec2 move{0.0f, 0.0f};
    /// The cube's angular velocity, -5, 0 or +5 rad/s.
    float rotation = 0.0f;
    /// Radians added to the aim: -0.025, 0 or +0.025.
    float aimDelta = 0.0f;
};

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
};
