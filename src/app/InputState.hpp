#pragma once

#include "game/UpdateInput.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <box2d/b2_math.h>

/// The keys the player holds and the controls they add up to. Opposite keys of a pair cancel.
class InputState
{
public:
    /// Acts on a key press. Returns true for Tab, which flips the debug overlay instead of being
    /// held; every key outside the key table is ignored.
    bool press(sf::Keyboard::Key key);
    /// Acts on a key release; every key outside the key table is ignored.
    void release(sf::Keyboard::Key key);
    /// Lets go of every held key at once, for when the window loses the focus: keys released
    /// in another window never send the game their release.
    void releaseAll();

    bool isSpaceHeld() const { return space; }
    /// The cube's velocity, each component -1, 0 or +1 m/s.
    b2Vec2 getMove() const { return move; }
    /// The cube's angular velocity, -5, 0 or +5 rad/s.
    float getRotation() const { return rotation; }
    /// Radians added to the aim on each update: -0.025, 0 or +0.025.
    float getAimDelta() const { return aimDelta; }
    /// An update of `seconds` with the controls the held keys give.
    UpdateInput controls(float seconds) const;

private:
    /// Sets the held flag of `key`, if it has one; returns whether it had.
    bool setHeld(sf::Keyboard::Key key, bool held);
    void derive();

    bool a = false;
    bool d = false;
    bool w = false;
    bool s = false;
    bool q = false;
    bool e = false;
    bool left = false;
    bool right = false;
    bool space = false;

    b2Vec2 move{0.0f, 0.0f};
    float rotation = 0.0f;
    float aimDelta = 0.0f;
};
