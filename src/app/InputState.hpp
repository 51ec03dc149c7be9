#pragma once

#include "game/UpdateInput.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <box2d/b2_math.h>

#include <array>
#include <cstddef>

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
    /// Lets go of every held key and ignores the presses of each (the keyboard's repeats) until
    /// its release, for when the controls pass to someone else while keys are down.
    void letGoUntilReleased();

    bool isSpaceHeld() const { return isHeld(Key::Space); }
    /// The cube's velocity, each component -1, 0 or +1 m/s.
    b2Vec2 getMove() const { return derived.move; }
    /// The cube's angular velocity, -5, 0 or +5 rad/s.
    float getRotation() const { return derived.rotation; }
    /// Radians added to the aim on each update: -0.025, 0 or +0.025.
    float getAimDelta() const { return derived.aimDelta; }
    /// An update of `seconds` with the controls the held keys give.
    UpdateInput controls(float seconds) const;

private:
    /// The keys of the key table that are held, in the order of kKeys.
    enum class Key : std::size_t
    {
        A,
        D,
        W,
        S,
        Q,
        E,
        Left,
        Right,
        Space,
        Count,
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

    bool isHeld(Key key) const { return held[static_cast<std::size_t>(key)]; }
    void derive();

    std::array<bool, kKeyCount> held{};
    /// Keys whose presses are ignored until their next release.
    std::array<bool, kKeyCount> ignored{};
    UpdateInput derived;
};
