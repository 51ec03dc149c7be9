#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

/// Seconds of received play the watching side keeps in hand before it plays: enough to ride out
/// the usual unevenness of a network, short enough not to be noticed.
constexpr double kBufferSeconds = 0.1;
/// Seconds of received play past which the watching side plays without waiting, to catch up.
constexpr double kBehindSeconds = 0.2;
/// Received updates waiting past which the loop plays many in one pass: a stream sent again to a
/// side that joined late or came back.
constexpr std::size_t kCatchUpUpdates = 60;

/// When the watching side of a network match plays the updates it received. A run of received
/// play starts once about kBufferSeconds of it is in hand (or the first update has waited that
/// long), so that the unevenness of the network does not show; from then on each update is due
/// its length after the one before, on a schedule that does not drift from the playing side's.
/// Past kBehindSeconds in hand, or while catching up, each is due at once. The time is given, so
/// that the rule is the same whatever clock drives it.
class WatchPace
{
public:
    using Clock = std::chrono::steady_clock;

    /// Whether the next received update, of `seconds`, which arrived at `arrived`, is due at
    /// `now`, with `secondsInHand` of received play held (that update's included). When it is,
    /// the schedule moves on past it: call played() once it is played.
    bool isDue(Clock::time_point now, double seconds, Clock::time_point arrived,
               double secondsInHand, bool catchingUp);
    /// Tells the pace that the update isDue() gave was played, and whether more is in hand: with
    /// nothing more, the run is over and the next waits to have some in hand again.
    void played(bool moreInHand);
    /// Whether `updatesWaiting` received updates are so many that the loop plays them at once.
    static bool isCatchingUp(std::size_t updatesWaiting)
    {
        return updatesWaiting > kCatchUpUpdates;
    }

private:
    /// When the last received update played was due, while a run of received play goes on.
    std::optional<Clock::time_point> playhead;
};
