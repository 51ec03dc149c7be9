#pragma once

#include "game/UpdateInput.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <optional>

/// The keys the player holds and the controls they add up to. Opposite keys of a pair cancel.
/// Where the finer aims are on, Shift makes the aim keys' step a tenth, and the mouse may add a
/// turn of the aim and hold the charge as Space does (PointerAim works them out).
class InputState
{
public:
    /// Turns the finer aims on or off: Shift with Left or Right, and the pointer's turn and
    /// charge. Off, as in the free table, Shift is a key like any other outside the key table
    /// and the pointer adds nothing.
    void setFinerAims(bool on);
    bool hasFinerAims() const { return finerAims; }
    /// Whether Shift is held with the finer aims on: the aim keys, and a drag, turn finely.
    bool isFine() const { return shiftHeld[0] || shiftHeld[1]; }
    /// The turn of the aim, radians, that the pointer adds to the next update, and whether its
    /// button charges the shot as Space does. Both are ignored while the finer aims are off.
    void setPointer(float aimTurn, bool charging);

    /// Acts on a key press; every key outside the key table (Tab and Enter among them) is
    /// ignored.
    void press(sf::Keyboard::Key key);
    /// Acts on a key release; every key outside the key table is ignored.
    void release(sf::Keyboard::Key key);
    /// Lets go of every held key at once, for when the window loses the focus: keys released
    /// in another window never send the game their release.
    void releaseAll();
    /// Lets go of every held key and ignores the presses of each (the keyboard's repeats) until
    /// its release, for when the controls pass to someone else while keys are down.
    void letGoUntilReleased();

    /// An update of `seconds` with the controls the held keys give, and the pointer's: its turn
    /// added to the keys', within a half turn either way, and Space held while its button is.
    UpdateInput controls(float seconds) const;

private:
    /// What a key of the key table does while it is held: Space charges the shot, and each other
    /// key is one side of a control's key pair.
    enum class Role : std::size_t
    {
        ChargeShot,
        MoveXNegative,
        MoveXPositive,
        MoveYNegative,
        MoveYPositive,
        TurnCubeNegative,
        TurnCubePositive,
        TurnAimNegative,
        TurnAimPositive,
        Count,
    };
    static constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::Count);

    /// The role of `key` in the key table; none for a key outside it.
    static std::optional<Role> roleOf(sf::Keyboard::Key key);
    bool isHeld(Role role) const { return held[static_cast<std::size_t>(role)]; }
    /// The key pair state of the keys in the roles `negative` and `positive`.
    KeyPair pairOf(Role negative, Role positive) const;
    void derive();

    /// Whether the key in each role is held.
    std::array<bool, kRoleCount> held{};
    /// Roles whose key's presses are ignored until its next release.
    std::array<bool, kRoleCount> ignored{};
    UpdateInput derived;
    bool finerAims = false;
    /// Whether each Shift key, left and right, is held; only while the finer aims are on.
    std::array<bool, 2> shiftHeld{};
    float pointerTurn = 0.0f;
    bool pointerCharging = false;
};
