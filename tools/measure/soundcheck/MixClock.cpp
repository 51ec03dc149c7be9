/*
 * Reads the OpenAL device's clock as a count of mixed frames and records when that count moved.
 * The constructor needs a current context and starts a watching thread, which appends pairs of
 * time and frames to steps under the mutex. whenMixed and periodFrames search that history, which
 * remains after stop.
 */
#include "measure/soundcheck/MixClock.hpp"

#include <algorithm>

namespace
{
// Bounds how finely mixes are timed: a step is noticed up to about this long after it happens.
constexpr std::chrono::microseconds kWatchPeriod{250};
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
} // namespace

MixClock::MixClock()
{
    ALCcontext* context = alcGetCurrentContext();
    device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    if (device == nullptr || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        return;
    getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr)
        return;
    ALCint value = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &value);
    frequency = value;
    // Cleared so that a device without the limiter extension reads as limiter off, not as the
    // frequency just fetched.
    value = 0;
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
        alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &value);
    limiter = value != 0;
    // Started last, because the thread uses the device, function and frequency set above without a
    // lock.
    watcher = std::thread([this] { watch(); });
}

MixClock::~MixClock()
{
    stop();
}

// Can be called again, as the destructor does: once joined, the thread is no longer joinable.
void MixClock::stop()
{
    stopping.store(true, std::memory_order_release);
    if (watcher.joinable())
        watcher.join();
}

std::int64_t MixClock::framesMixed() const
{
    if (getInteger64 == nullptr)
        return 0;
    ALCint64SOFT nanoseconds = 0;
    // At 44100 Hz one frame reads as about 22675 ns, or 0.99997 frames; adding half before the
    // division gives 1, not 0.
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    // The clock counts whole frames, so rounding recovers their number exactly.
    return (nanoseconds * frequency + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond;
}

std::optional<std::chrono::steady_clock::time_point> MixClock::whenMixed(std::int64_t frames) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Frame counts rise along steps, so a binary search works. With steps at 1024 and 2048, asking
    // for 1025 gives the time of 2048; beyond the last step there is no answer.
    const auto step = std::lower_bound(steps.begin(), steps.end(), frames,
                                       [](const auto& seen, std::int64_t wanted)
                                       { return seen.second < wanted; });
    if (step == steps.end())
        return std::nullopt;
    return step->first;
}

std::int64_t MixClock::periodFrames() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    // The smallest step is taken because the watcher may miss one and see two periods as one. Zero
    // means fewer than two entries.
    std::int64_t smallest = 0;
    for (std::size_t i = 1; i < steps.size(); ++i)
    {
        const std::int64_t step = steps[i].second - steps[i - 1].second;
        if (smallest == 0 || step < smallest)
            smallest = step;
    }
    return smallest;
}

void MixClock::watch()
{
    // No frame count is -1, so the first reading is recorded even when it is 0.
    std::int64_t last = -1;
    while (!stopping.load(std::memory_order_acquire))
    {
        const std::int64_t frames = framesMixed();
        if (frames != last)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            steps.emplace_back(std::chrono::steady_clock::now(), frames);
            last = frames;
        }
        std::this_thread::sleep_for(kWatchPeriod);
    }
}
