#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

/// The window's line of a match's events: each message shows for kShowSeconds, newest last, at
/// most kMostShown at a time. Messages that come while the line is full wait their turn, and
/// while any wait, those shown give way after kHurriedSeconds, so that a burst is read in order
/// without falling far behind. Time passes only through advance().
class MessageLine
{
public:
    /// Shows `text` now if there is room, or after those before it.
    void add(std::string text);
    /// Lets `seconds` pass: messages whose time is up go, and waiting ones take their place.
    void advance(float seconds);
    /// The messages shown, oldest first.
    std::vector<std::string> shown() const;

    /// Seconds a message shows when none waits.
    static constexpr float kShowSeconds = 4.0f;
    /// Seconds a message shows at least, once others wait.
    static constexpr float kHurriedSeconds = 1.5f;
    static constexpr std::size_t kMostShown = 2;
    /// Messages that wait at most; the oldest waiting one is dropped for a newer.
    static constexpr std::size_t kMostWaiting = 6;

private:
    struct Shown
    {
        std::string text;
        float seconds = 0.0f;
    };
    /// Fills the free places from the waiting messages.
    void fill();

    std::deque<Shown> showing;
    std::deque<std::string> waiting;
};
