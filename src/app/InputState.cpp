#include "app/InputState.hpp"

bool InputState::press(sf::Keyboard::Key key)
{
    if (key == sf::Keyboard::Tab)
        return true;
    if (setHeld(key, true))
        derive();
    return false;
}

void InputState::release(sf::Keyboard::Key key)
{
    if (setHeld(key, false))
        derive();
}

void InputState::releaseAll()
{
    a = d = w = s = q = e = false;
    left = right = space = false;
    derive();
}

bool InputState::setHeld(sf::Keyboard::Key key, bool held)
{
    switch (key)
    {
    case sf::Keyboard::A:
        a = held;
        return true;
    case sf::Keyboard::D:
        d = held;
        return true;
    case sf::Keyboard::E:
        e = held;
        return true;
    case sf::Keyboard::Q:
        q = held;
        return true;
    case sf::Keyboard::S:
        s = held;
        return true;
    case sf::Keyboard::W:
        w = held;
        return true;
    case sf::Keyboard::Space:
        space = held;
        return true;
    case sf::Keyboard::Left:
        left = held;
        return true;
    case sf::Keyboard::Right:
        right = held;
        return true;
    default:
        return false;
    }
}

void InputState::derive()
{
    const UpdateInput keys = UpdateInput::fromKeys(0.0f, space, keyPairOf(a, d), keyPairOf(w, s),
                                                   keyPairOf(q, e), keyPairOf(left, right));
    move = keys.move;
    rotation = keys.rotation;
    aimDelta = keys.aimDelta;
}

UpdateInput InputState::controls(float seconds) const
{
    UpdateInput update;
    update.seconds = seconds;
    update.spaceHeld = space;
    update.move = move;
    update.rotation = rotation;
    update.aimDelta = aimDelta;
    return update;
}
