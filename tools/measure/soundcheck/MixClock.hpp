#pragma once

#include <alc.h>
#include <alext.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

/// Follows how far the audio device of the current OpenAL context has mixed, through OpenAL
/// Soft's device clock, which counts the frames mixed so far. A thread of its own reads the clock
/// every quarter of a millisecond and notes when each mix completed, so that a frame of the
/// device's output can be given the moment it was mixed.
class MixClock
{
public:
    /// Starts following the device; isValid() is false when there is none or it has no clock.
    MixClock();
    ~MixClock();
    MixClock(const MixClock&) = delete;
    MixClock& operator=(const MixClock&) = delete;

    /// Stops following; what was seen stays readable. Call before the device closes.
    void stop();

    bool isValid() const { return getInteger64 != nullptr; }
    /// Frames per second of the device's output.
    int rate() const { return frequency; }
    /// Frames the mixer makes at a time, its period: the smallest step of the clock seen so far.
    std::int64_t periodFrames() const;
    /// Whether OpenAL's output limiter is on.
    bool limiterOn() const { return limiter; }

    /// Frames mixed up to now.
    std::int64_t framesMixed() const;
    /// The moment the device had first mixed at least `frames` frames, as seen by the thread;
    /// nothing if it had not when last seen.
    std::optional<std::chrono::steady_clock::time_point> whenMixed(std::int64_t frames) const;

private:
    void watch();

    ALCdevice* device = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr;
    int frequency = 0;
    bool limiter = false;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    /// Each time the clock was seen to move: when, and the frames mixed by then.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::int64_t>> steps;
    std::thread watcher;
};
