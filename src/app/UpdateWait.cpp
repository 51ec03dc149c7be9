#include "app/UpdateWait.hpp"

#include <SFML/System/Clock.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
/// What a sleep rounds up to, so that waking exactly on the due moment, which is not yet past
/// it, is rare.
constexpr std::chrono::microseconds kPastDue{20};
} // namespace

std::chrono::microseconds waitBefore(float elapsedSeconds, float dueSeconds)
{
    if (!(elapsedSeconds <= dueSeconds))
        return std::chrono::microseconds(0);
    const float seconds = std::min(dueSeconds - elapsedSeconds, kLongestWait);
    const auto whole = static_cast<long long>(std::ceil(seconds * 1e6f));
    return std::chrono::microseconds(whole) + kPastDue;
}

void sleepUntilDue(const sf::Clock& sinceUpdate, float dueSeconds)
{
    // The first sleep usually ends a little past the moment; another is needed only when the
    // system wakes the thread early.
    const float until =
        std::min(dueSeconds, sinceUpdate.getElapsedTime().asSeconds() + kLongestWait);
    for (std::chrono::microseconds wait =
             waitBefore(sinceUpdate.getElapsedTime().asSeconds(), until);
         wait.count() > 0; wait = waitBefore(sinceUpdate.getElapsedTime().asSeconds(), until))
        std::this_thread::sleep_for(wait);
}
