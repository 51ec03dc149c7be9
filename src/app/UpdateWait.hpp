#pragma once

#include "game/UpdateInput.hpp"

#include <chrono>

namespace sf
{
class Clock;
}

/// The longest the main loop sleeps in one go while it waits for an update, seconds: one update
/// interval, so that events are read and a frame is drawn at least that often even while a long
/// recorded update is awaited.
constexpr float kLongestWait = kUpdateInterval;

/// How long to sleep, `elapsedSeconds` after the last update, before an update that is due once
/// more than `dueSeconds` have passed: up to just past that moment, at most kLongestWait, and
/// nothing once the moment has passed.
std::chrono::microseconds waitBefore(float elapsedSeconds, float dueSeconds);

/// Sleeps until `sinceUpdate` reads more than `dueSeconds`, or for about kLongestWait if that is
/// sooner. The thread sleeps on the system's clock; it never spins.
void sleepUntilDue(const sf::Clock& sinceUpdate, float dueSeconds);
