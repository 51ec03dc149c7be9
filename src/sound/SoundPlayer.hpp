#pragma once

#include "objects/SoundSink.hpp"
#include "sound/SoundQueue.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

/// Plays the table's sounds through SFML's audio module. Everything that touches the audio
/// device runs on a thread of the player's own: once the game has started (or at the first
/// sound) it probes the device once, reads the sounds and opens the device, then plays what the
/// game asks for, so neither the start-up nor an update waits for audio. Problems are reported
/// on standard error, one line each, and leave the game or that sound silent.
class SoundPlayer : public SoundSink
{
public:
    /// Starts the player, which reads the files named in SoundFiles.hpp under "sounds/" in
    /// `dataDirectory` (ending with a slash) and varies them with `seed` (see SoundVariation). A
    /// muted player does nothing at all and never opens an audio device.
    SoundPlayer(std::string dataDirectory, bool mute, std::uint32_t seed);
    /// Stops every sound and closes the device.
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// What to attach to a game: this player, or null when muted.
    SoundSink* sink() { return muted ? nullptr : this; }

    /// Queues the sound for the player's thread and returns. Dropped when there is no device
    /// and when the queue is full.
    void play(SoundKind kind, float volume, float x) override;

    /// Sets the loudness of every sound, from 0 (silent) to 100 (as the files are, the start).
    void setVolume(int percent);
    /// Turns every sound off or on again; while off, sounds asked for are dropped, and a device
    /// not yet opened is not opened until the sound is on.
    void setSoundOn(bool on);

    /// True once the device is open and the sounds are loaded.
    bool isReady() const { return ready.load(std::memory_order_acquire); }

    /// Sounds that can be heard at once; a new sound takes the quietest when all are busy.
    static constexpr std::size_t kVoices = 24;

private:
    void run();
    /// Waits until a sound is asked for or the device's delay has passed; false when stopping.
    bool waitUntilNeeded();

    std::string directory;
    bool muted = false;
    std::uint32_t seed = 0;
    /// Whether requests are queued: from the start until the device is known to be missing.
    std::atomic<bool> accepting{false};
    std::atomic<bool> ready{false};
    std::atomic<int> volumePercent{100};
    std::atomic<bool> soundOn{true};
    SoundQueue queue;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};
