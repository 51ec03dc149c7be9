/*
 * Turns key presses and releases into the controls of one update. Each press or release that
 * changes a held key ends in derive(), which rebuilds the stored input from the held roles, and
 * controls() copies that input, adding the step's length and, with finer aims on, the pointer's
 * share. A role in the ignored set takes no press until its key is released.
 */
#include "game/InputState.hpp"

#include "game/UpdateText.hpp"

#include <algorithm>
#include <iterator>

namespace
{
/// Which of the two Shift keys `key` is: 0 for the left, 1 for the right, -1 for neither.
int shiftIndex(sf::Keyboard::Key key)
{
    // The result indexes shiftHeld, which tracks the two keys apart: letting go of one while the
    // other is down keeps the aim fine.
    return key == sf::Keyboard::LShift ? 0 : key == sf::Keyboard::RShift ? 1 : -1;
}
} // namespace

std::optional<InputState::Role> InputState::roleOf(sf::Keyboard::Key key)
{
    struct HeldKey
    {
        sf::Keyboard::Key key;
        Role role;
    };
    // The key table: every key that is held, with what it does.
    static constexpr HeldKey kKeyTable[] = {
        {sf::Keyboard::Space, Role::ChargeShot},      {sf::Keyboard::A, Role::MoveXNegative},
        {sf::Keyboard::D, Role::MoveXPositive},       {sf::Keyboard::W, Role::MoveYNegative},
        {sf::Keyboard::S, Role::MoveYPositive},       {sf::Keyboard::Q, Role::TurnCubeNegative},
        {sf::Keyboard::E, Role::TurnCubePositive},    {sf::Keyboard::Left, Role::TurnAimNegative},
        {sf::Keyboard::Right, Role::TurnAimPositive},
    };
    // Compares counts only: a new role needs its own row here.
    static_assert(std::size(kKeyTable) == kRoleCount, "one key for each role");
    for (const HeldKey& entry : kKeyTable)
    {
        if (entry.key == key)
            return entry.role;
    }
    return std::nullopt;
}

void InputState::setFinerAims(bool on)
{
    finerAims = on;
    // Shift is tracked only while finer aims are on, so a state kept across the switch could be
    // stale.
    shiftHeld.fill(false);
    derive();
}

// Needs no derive(): controls() reads both values afresh, and they stay in force until the next
// call.
void InputState::setPointer(float aimTurn, bool charging)
{
    pointerTurn = aimTurn;
    pointerCharging = charging;
}

void InputState::press(sf::Keyboard::Key key)
{
    if (finerAims && shiftIndex(key) >= 0)
    {
        shiftHeld[static_cast<std::size_t>(shiftIndex(key))] = true;
        derive();
        return;
    }
    const std::optional<Role> role = roleOf(key);
    // A key still down from before letGoUntilReleased is dropped here, repeated presses included.
    if (!role || ignored[static_cast<std::size_t>(*role)])
        return;
    held[static_cast<std::size_t>(*role)] = true;
    derive();
}

void InputState::release(sf::Keyboard::Key key)
{
    if (finerAims && shiftIndex(key) >= 0)
    {
        shiftHeld[static_cast<std::size_t>(shiftIndex(key))] = false;
        derive();
        return;
    }
    const std::optional<Role> role = roleOf(key);
    if (!role)
        return;
    // The release ends the ignoring, so the next press counts again.
    ignored[static_cast<std::size_t>(*role)] = false;
    held[static_cast<std::size_t>(*role)] = false;
    derive();
}

void InputState::releaseAll()
{
    held.fill(false);
    shiftHeld.fill(false);
    derive();
}

void InputState::letGoUntilReleased()
{
    // Keeps roles already ignored, so a second call before the key comes up does not free them.
    for (std::size_t i = 0; i < kRoleCount; ++i)
        ignored[i] = ignored[i] || held[i];
    // Shift alone does nothing, so it stays held: the player's next turn may aim finely at once.
    const std::array<bool, 2> shift = shiftHeld;
    releaseAll();
    // No new derive() is needed: no aim key is held now, and the next press derives with Shift
    // counted.
    shiftHeld = shift;
}

UpdateInput InputState::controls(float seconds) const
{
    UpdateInput update = derived;
    update.seconds = seconds;
    if (finerAims)
    {
        update.spaceHeld = update.spaceHeld || pointerCharging;
        // Keys and pointer add up, and the sum is held to the largest turn either way.
        update.aimDelta =
            std::clamp(update.aimDelta + pointerTurn, -kLargestAimDelta, kLargestAimDelta);
    }
    return update;
}

KeyPair InputState::pairOf(Role negative, Role positive) const
{
    return heldKeyPair(isHeld(negative), isHeld(positive));
}

void InputState::derive()
{
    // The length of 0 is a placeholder that controls() overwrites.
    derived = UpdateInput::fromKeys(0.0f, isHeld(Role::ChargeShot),
                                    pairOf(Role::MoveXNegative, Role::MoveXPositive),
                                    pairOf(Role::MoveYNegative, Role::MoveYPositive),
                                    pairOf(Role::TurnCubeNegative, Role::TurnCubePositive),
                                    pairOf(Role::TurnAimNegative, Role::TurnAimPositive));
    // Shift is no key of the key table: it only makes the aim keys' step finer.
    if (shiftHeld[0] || shiftHeld[1])
        derived.aimDelta =
            keyPairValue(pairOf(Role::TurnAimNegative, Role::TurnAimPositive), kFineAimStep);
}
