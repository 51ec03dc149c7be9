#include "sound/SoundPlayer.hpp"

#include "common/Printable.hpp"
#include "sound/AudioProbe.hpp"
#include "sound/RequestMerge.hpp"
#include "sound/SoundFiles.hpp"
#include "sound/SoundVariation.hpp"
#include "sound/VoicePool.hpp"
#include "sound/WavFile.hpp"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <alc.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const kNoDevice = "No audio device could be opened: playing without sound";

/// How often the player's thread looks for new requests. The wait adds to the time from a
/// request to its sound; the mixer's own period (about 23 ms with OpenAL's defaults) is far
/// longer.
constexpr std::chrono::milliseconds kPollPeriod{2};
/// How long after start-up the device is looked for if no sound is asked for before.
constexpr std::chrono::milliseconds kDeviceDelay{1000};

/// How far to the side of the listener, one unit in front of it, a sound at a side wall stands:
/// 30 degrees off centre, where stereo speakers stand.
constexpr float kPanReach = 0.58f;

void say(const std::string& line)
{
    std::cerr << line + '\n' << std::flush;
}

/// A file of a kind, loaded.
struct LoadedSound
{
    sf::SoundBuffer buffer;
    double seconds = 0.0;
    bool loaded = false;
};
} // namespace

SoundPlayer::SoundPlayer(std::string dataDirectory, bool mute, std::uint32_t seed)
    : directory(std::move(dataDirectory)), muted(mute), seed(seed)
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

void SoundPlayer::play(SoundKind kind, float volume, float x)
{
    if (accepting.load(std::memory_order_acquire) && soundOn.load(std::memory_order_acquire))
        queue.push(SoundRequest{kind, volume, x});
}

void SoundPlayer::setVolume(int percent)
{
    volumePercent.store(std::clamp(percent, 0, 100), std::memory_order_release);
}

void SoundPlayer::setSoundOn(bool on)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        soundOn.store(on, std::memory_order_release);
    }
    wake.notify_one();
}

bool SoundPlayer::waitUntilNeeded()
{
    const auto deadline = std::chrono::steady_clock::now() + kDeviceDelay;
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping && queue.isEmpty() && std::chrono::steady_clock::now() < deadline)
        wake.wait_for(lock, kPollPeriod);
    // With the sound off no device is opened until it is turned on again.
    wake.wait(lock, [this] { return stopping || soundOn.load(std::memory_order_acquire); });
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

    const auto pathOf = [this](int kind, int index)
    { return directory + "sounds/" + soundFileName(static_cast<SoundKind>(kind), index); };
    std::array<std::vector<std::optional<WavSound>>, kSoundKindCount> read;
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        for (int i = 0; i < soundFileCount(static_cast<SoundKind>(k)); ++i)
        {
            std::string error;
            read[k].push_back(readWav(pathOf(k, i), error));
            if (!read[k].back())
                say("Sound file " + printable(pathOf(k, i)) + " " + error +
                    ": that sound stays silent");
        }
    }

    // The first SFML audio object opens SFML's own device.
    std::array<std::vector<LoadedSound>, kSoundKindCount> files;
    for (int k = 0; k < kSoundKindCount; ++k)
        files[k] = std::vector<LoadedSound>(read[k].size());
    if (alcGetCurrentContext() == nullptr)
    {
        accepting.store(false, std::memory_order_release);
        say(kNoDevice);
        return;
    }
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        for (std::size_t i = 0; i < read[k].size(); ++i)
        {
            const std::optional<WavSound>& sound = read[k][i];
            if (!sound)
                continue;
            LoadedSound& file = files[k][i];
            if (!file.buffer.loadFromSamples(sound->samples.data(), sound->samples.size(), 1,
                                             sound->sampleRate))
            {
                say("Sound file " + printable(pathOf(k, static_cast<int>(i))) +
                    " could not be handed to the audio device: that sound stays silent");
                continue;
            }
            file.seconds = static_cast<double>(sound->samples.size()) / sound->sampleRate;
            file.loaded = true;
        }
    }
    read = {};

    // The listener stands at the origin facing into the screen; sounds stand one unit in front,
    // to the left or right by their x on the table, and never fade with distance.
    sf::Listener::setPosition(0.0f, 0.0f, 0.0f);
    sf::Listener::setDirection(0.0f, 0.0f, -1.0f);
    std::array<sf::Sound, kVoices> voices;
    for (sf::Sound& voice : voices)
        voice.setAttenuation(0.0f);
    VoicePool pool(kVoices);
    SoundVariation variation(seed);
    // The voice that last started a sound of each kind and its volume, until it is taken for
    // another kind.
    std::array<std::optional<std::size_t>, kSoundKindCount> lastVoice;
    std::array<float, kSoundKindCount> lastVolume{};
    std::array<SoundRequest, SoundQueue::kCapacity> batch;
    const auto started = std::chrono::steady_clock::now();
    // SFML's own start: every sound as loud as its file.
    int volumeApplied = 100;
    ready.store(true, std::memory_order_release);

    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping)
    {
        lock.unlock();
        const int volumeWanted = volumePercent.load(std::memory_order_acquire);
        if (volumeWanted != volumeApplied)
        {
            sf::Listener::setGlobalVolume(static_cast<float>(volumeWanted));
            volumeApplied = volumeWanted;
        }
        std::size_t count = 0;
        while (count < batch.size() && queue.pop(batch[count]))
            ++count;
        // Sounds asked for together start together, on the mixer's next period: one of each kind
        // is enough, as loud as they all are.
        count = mergeSameKind(batch.data(), count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const SoundRequest& request = batch[i];
            const auto k = static_cast<std::size_t>(request.kind);
            const float volume = std::clamp(request.volume, 0.0f, 1.0f);

            // A sound of this kind started since the mixer last ran would start on the very same
            // sample: it takes this one's loudness instead of being stacked on by a copy.
            if (lastVoice[k])
            {
                sf::Sound& last = voices[*lastVoice[k]];
                if (last.getStatus() == sf::Sound::Playing &&
                    last.getPlayingOffset() == sf::Time::Zero)
                {
                    lastVolume[k] = combinedVolume(lastVolume[k], volume);
                    last.setVolume(100.0f * lastVolume[k]);
                    pool.raise(*lastVoice[k], lastVolume[k]);
                    continue;
                }
            }

            const SoundChoice choice = variation.choose(request.kind, volume);
            const LoadedSound& file = files[k][static_cast<std::size_t>(choice.file)];
            if (!file.loaded)
                continue;
            const double now =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const std::size_t index = pool.take(now, volume, file.seconds / choice.pitch);
            for (std::optional<std::size_t>& voice : lastVoice)
            {
                if (voice == index)
                    voice.reset();
            }
            lastVoice[k] = index;
            lastVolume[k] = volume;
            sf::Sound& voice = voices[index];
            voice.stop();
            voice.setBuffer(file.buffer);
            voice.setVolume(100.0f * volume);
            voice.setPitch(choice.pitch);
            const float side = std::clamp(request.x / kSideWallX, -1.0f, 1.0f) * kPanReach;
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
