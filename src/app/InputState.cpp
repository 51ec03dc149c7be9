#include "app/InputState.hpp"

namespace
{
constexpr float kCubeSpeed = 1.0f;
constexpr float kCubeTurnSpeed = 5.0f;
constexpr float kAimStep = 0.025f;

/// +value when only `positive` is held, -value when only `negative` is, else 0.
float axis(bool negative, bool positive, float value)
{
    if (negative && !positive)
        return -value;
    if (positive && !negative)
        return value;
    return 0.0f;
}
} // namespace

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
    move.Set(axis(a, d, kCubeSpeed), axis(w, s, kCubeSpeed));
    rotation = axis(q, e, kCubeTurnSpeed);
    aimDelta = axis(left, right, kAimStep);
}
