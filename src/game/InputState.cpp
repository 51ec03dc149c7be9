#include "game/InputState.hpp"

#include <iterator>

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
    static_assert(std::size(kKeyTable) == kRoleCount, "one key for each role");
    for (const HeldKey& entry : kKeyTable)
    {
        if (entry.key == key)
            return entry.role;
    }
    return std::nullopt;
}

void InputState::press(sf::Keyboard::Key key)
{
    const std::optional<Role> role = roleOf(key);
    if (!role || ignored[static_cast<std::size_t>(*role)])
        return;
    held[static_cast<std::size_t>(*role)] = true;
    derive();
}

void InputState::release(sf::Keyboard::Key key)
{
    const std::optional<Role> role = roleOf(key);
    if (!role)
        return;
    ignored[static_cast<std::size_t>(*role)] = false;
    held[static_cast<std::size_t>(*role)] = false;
    derive();
}

void InputState::releaseAll()
{
    held.fill(false);
    derive();
}

void InputState::letGoUntilReleased()
{
    for (std::size_t i = 0; i < kRoleCount; ++i)
        ignored[i] = ignored[i] || held[i];
    releaseAll();
}

UpdateInput InputState::controls(float seconds) const
{
    UpdateInput update = derived;
    update.seconds = seconds;
    return update;
}

KeyPair InputState::pairOf(Role negative, Role positive) const
{
    return heldKeyPair(isHeld(negative), isHeld(positive));
}

void InputState::derive()
{
    derived = UpdateInput::fromKeys(0.0f, isHeld(Role::ChargeShot),
                                    pairOf(Role::MoveXNegative, Role::MoveXPositive),
                                    pairOf(Role::MoveYNegative, Role::MoveYPositive),
                                    pairOf(Role::TurnCubeNegative, Role::TurnCubePositive),
                                    pairOf(Role::TurnAimNegative, Role::TurnAimPositive));
}
