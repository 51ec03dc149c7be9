#include "sound/SoundPlayer.hpp"

#include "common/Printable.hpp"
#include "sound/AudioProbe.hpp"
#include "sound/VoicePool.hpp"
#include "sound/WavFile.hpp"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <alc.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kNoDevice = "No audio device could be opened: playing without sound";

/// How often the player's thread looks for new requests; well below what an ear can tell.
constexpr std::chrono::milliseconds kPollPeriod{4};
/// How long after start-up the device is looked for if no sound is asked for before.
constexpr std::chrono::milliseconds kDeviceDelay{1000};

/// Half the table's width between the walls' centres, metres: x at either wall pans fully.
constexpr float kHalfTableWidth = 4.0f;
/// How far to the side of the listener, one unit in front of it, a sound at a side wall stands:
/// 30 degrees off centre, where stereo speakers stand.
constexpr float kPanReach = 0.58f;
/// Each sound's pitch is varied by up to this share either way, so that a run of impacts of one
/// kind does not sound like one sample repeated.
constexpr float kPitchSpread = 0.04f;

void say(const std::string& line)
{
    std::cerr << line + '\n' << std::flush;
}

/// A deterministic spread of pitches around 1.
class PitchSpread
{
public:
    float next()
    {
        state = state * 1664525u + 1013904223u;
        const float unit = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        return 1.0f + kPitchSpread * (2.0f * unit - 1.0f);
    }

private:
    std::uint32_t state = 12345u;
};
} // namespace

SoundPlayer::SoundPlayer(std::string dataDirectory, bool mute)
    : directory(std::move(dataDirectory)), muted(mute)
{
    if (muted)
        return;
    quietenOpenAl();
    accepting.store(true, std::memory_order_release);
    worker = std::thread([this] { run(); });
}

SoundPlayer::~SoundPlayer()
{
    if (!worker.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

const char* SoundPlayer::fileName(SoundKind kind)
{
    switch (kind)
    {
    case SoundKind::CueStrike:
        return "cue.wav";
    case SoundKind::BallClick:
        return "ball.wav";
    case SoundKind::Cushion:
        return "cushion.wav";
    case SoundKind::BallDrop:
        return "pocket.wav";
    case SoundKind::CubeKnock:
        return "cube.wav";
    case SoundKind::CubeDrop:
        return "cube-pocket.wav";
    case SoundKind::Mechanism:
        return "mechanism.wav";
    }
    return "";
}

void SoundPlayer::play(SoundKind kind, float volume, float x)
{
    if (accepting.load(std::memory_order_acquire))
        queue.push(SoundRequest{kind, volume, x});
}

bool SoundPlayer::waitUntilNeeded()
{
    const auto deadline = std::chrono::steady_clock::now() + kDeviceDelay;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping && queue.isEmpty() && std::chrono::steady_clock::now() < deadline)
        wake.wait_for(lock, kPollPeriod);
    return !stopping;
}

void SoundPlayer::run()
{
    // Looking for a device costs some milliseconds of processor time, many more where sound
    // servers are tried and none runs, and opening one tens more (OpenAL clears the memory of
    // every voice it could mix). So it all waits until the game has long shown its first frame,
    // or until the first sound is asked for, rather than slow the window's opening.
    if (!waitUntilNeeded())
        return;

    quietenAlsaInThisThread();
    // Probing first keeps SFML from ever trying a device that is not there: it would report
    // that on every call from then on.
    if (!probeAudioDevice())
    {
        accepting.store(false, std::memory_order_release);
        say(kNoDevice);
        return;
    }

    std::array<std::optional<WavSound>, kSoundKindCount> sounds;
    for (int i = 0; i < kSoundKindCount; ++i)
    {
        const std::string path = directory + "sounds/" + fileName(static_cast<SoundKind>(i));
        std::string error;
        sounds[i] = readWav(path, error);
        if (!sounds[i])
            say("Sound file " + printable(path) + " " + error + ": that sound stays silent");
    }

    // The first SFML audio object opens SFML's own device.
    std::array<sf::SoundBuffer, kSoundKindCount> buffers;
    if (alcGetCurrentContext() == nullptr)
    {
        accepting.store(false, std::memory_order_release);
        say(kNoDevice);
        return;
    }
    std::array<double, kSoundKindCount> durations{};
    for (int i = 0; i < kSoundKindCount; ++i)
    {
        if (!sounds[i])
            continue;
        const std::vector<std::int16_t>& samples = sounds[i]->samples;
        if (!buffers[i].loadFromSamples(samples.data(), samples.size(), 1, sounds[i]->sampleRate))
        {
            say("Sound file " +
                printable(directory + "sounds/" + fileName(static_cast<SoundKind>(i))) +
                " could not be handed to the audio device: that sound stays silent");
            sounds[i].reset();
            continue;
        }
        durations[i] = static_cast<double>(samples.size()) / sounds[i]->sampleRate;
    }

    // The listener stands at the origin facing into the screen; sounds stand one unit in front,
    // to the left or right by their x on the table, and never fade with distance.
    sf::Listener::setPosition(0.0f, 0.0f, 0.0f);
    sf::Listener::setDirection(0.0f, 0.0f, -1.0f);
    std::array<sf::Sound, kVoices> voices;
    for (sf::Sound& voice : voices)
        voice.setAttenuation(0.0f);
    VoicePool pool(kVoices);
    PitchSpread pitches;
    const auto started = std::chrono::steady_clock::now();
    ready.store(true, std::memory_order_release);

    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping)
    {
        lock.unlock();
        SoundRequest request;
        while (queue.pop(request))
        {
            const auto kind = static_cast<std::size_t>(request.kind);
            if (!sounds[kind])
                continue;
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const float pitch = pitches.next();
            sf::Sound& voice = voices[pool.take(now, request.volume, durations[kind] / pitch)];
            voice.setBuffer(buffers[kind]);
            voice.setVolume(100.0f * std::clamp(request.volume, 0.0f, 1.0f));
            voice.setPitch(pitch);
            const float side = std::clamp(request.x / kHalfTableWidth, -1.0f, 1.0f) * kPanReach;
            voice.setPosition(side, 0.0f, -1.0f);
            voice.play();
        }
        lock.lock();
        wake.wait_for(lock, kPollPeriod, [this] { return stopping; });
    }
    accepting.store(false, std::memory_order_release);
    ready.store(false, std::memory_order_release);
    for (sf::Sound& voice : voices)
        voice.stop();
}
