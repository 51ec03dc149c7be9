/*
 * Keeps a held and an ignored flag for each table key, and recomputes the controls after changes
 * to the held flags, so that controls() only has to copy them and fill in the length.
 */
#include "app/InputState.hpp"

namespace
{
/// The keys that are held, in the order of InputState::Key.
constexpr sf::Keyboard::Key kKeys[] = {
    sf::Keyboard::A, sf::Keyboard::D,    sf::Keyboard::W,     sf::Keyboard::S,    sf::Keyboard::Q,
    sf::Keyboard::E, sf::Keyboard::Left, sf::Keyboard::Right, sf::Keyboard::Space};
// One past the last index, 9 here, so indexOf's loop stops before reading beyond the table.
constexpr std::size_t kNotHeld = sizeof kKeys / sizeof kKeys[0];

/// Where `key` stands in kKeys; kNotHeld for a key outside the key table.
std::size_t indexOf(sf::Keyboard::Key key)
{
    std::size_t index = 0;
    while (index < kNotHeld && kKeys[index] != key)
        ++index;
    return index;
}
} // namespace

bool InputState::press(sf::Keyboard::Key key)
{
    if (key == sf::Keyboard::Tab)
        return true;
    const std::size_t index = indexOf(key);
    if (index == kNotHeld || ignored[index])
        return false;
    held[index] = true;
    derive();
    return false;
}

void InputState::release(sf::Keyboard::Key key)
{
    const std::size_t index = indexOf(key);
    if (index == kNotHeld)
        return;
    // The release ends the ignoring, so the next press of this key counts again.
    ignored[index] = false;
    held[index] = false;
    derive();
}

void InputState::releaseAll()
{
    held.fill(false);
    derive();
}

void InputState::letGoUntilReleased()
{
    // A key ignored by an earlier call is no longer in held, so copying held alone would drop its
    // mark while it is still down.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        ignored[i] = ignored[i] || held[i];
    releaseAll();
}

UpdateInput InputState::controls(float seconds) const
{
    UpdateInput update = derived;
    update.seconds = seconds;
    return update;
}

void InputState::derive()
{
    derived = UpdateInput::fromKeys(
        0.0f, isHeld(Key::Space), keyPairOf(isHeld(Key::A), isHeld(Key::D)),
        keyPairOf(isHeld(Key::W), isHeld(Key::S)), keyPairOf(isHeld(Key::Q), isHeld(Key::E)),
        keyPairOf(isHeld(Key::Left), isHeld(Key::Right)));
}
