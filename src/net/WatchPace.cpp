/*
 * Releases received updates on a schedule: isDue() sets and advances `playhead`, and played()
 * clears it when nothing is left, so the next run buffers again.
 */
#include "net/WatchPace.hpp"

namespace
{
WatchPace::Clock::duration durationOf(double seconds)
{
    return std::chrono::duration_cast<WatchPace::Clock::duration>(
        std::chrono::duration<double>(seconds));
}
} // namespace

bool WatchPace::isDue(Clock::time_point now, double seconds, Clock::time_point arrived,
                      double secondsInHand, bool catchingUp)
{
    const Clock::duration length = durationOf(seconds);
    if (!playhead)
    {
        const double waited = std::chrono::duration<double>(now - arrived).count();
        if (secondsInHand < kBufferSeconds && waited < kBufferSeconds)
            return false;
        // Set back one length, so the first update is due at once.
        playhead = now - length;
    }
    const bool behind = secondsInHand > kBehindSeconds || catchingUp;
    if (!behind && now < *playhead + length)
        return false;
    // Stepping from the due time, not `now`, keeps a late call from delaying later updates.
    playhead = behind ? now : *playhead + length;
    return true;
}

void WatchPace::played(bool moreInHand)
{
    if (!moreInHand)
        playhead.reset();
}
