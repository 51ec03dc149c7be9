#include "measure/soundcheck/BreakCapture.hpp"

#include "game/GameManager.hpp"
#include "generate/sounds/Synthesis.hpp"
#include "measure/soundcheck/MixClock.hpp"
#include "measure/soundcheck/StereoWave.hpp"
#include "sound/SoundPlayer.hpp"
#include "support/QuietConsole.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

/// The capture runs at the rate of the sounds, so that nothing is resampled.
constexpr int kRate = static_cast<int>(sounds::kSampleRate);
constexpr float kStep = kUpdateInterval;
/// Updates with Space held that charge a full-power shot.
constexpr int kFullCharge = 101;
constexpr int kRestUpdates = 60;
/// Updates between two probes: long enough for the last to die away.
constexpr int kProbeSpacing = 9;
constexpr float kProbePlaces[] = {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};
constexpr int kProbeRounds = 6;
constexpr int kBreakUpdates = 360;
/// How long a sound is listened to for its pan, seconds.
constexpr double kPanSeconds = 0.05;
constexpr double kHighestPeakDb = -1.0;
/// How far, in dB, a sound at the table's centre may lean to one side, and how far at least one
/// at a side wall must.
constexpr double kCentredDb = 1.0;
constexpr double kSideDb = 6.0;

/// One sound asked for: when, and how far the device had mixed by then.
struct Request
{
    SoundKind kind;
    float x;
    Clock::time_point at;
    std::int64_t framesMixed;
};

/// Passes every sound on to the player and notes when it was asked for.
class NotingSink : public SoundSink
{
public:
    NotingSink(SoundSink* player, const MixClock& clock) : player(player), clock(clock) {}

    void play(SoundKind kind, float volume, float x) override
    {
        requests.push_back(Request{kind, x, Clock::now(), clock.framesMixed()});
        player->play(kind, volume, x);
    }

    std::vector<Request> requests;

private:
    SoundSink* player;
    const MixClock& clock;
};

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

double dbfs(int peak)
{
    return peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200.0;
}

double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

/// A scratch folder for the configuration and the capture, removed with them.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "velmora-sound-check-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            if (!std::getenv("KEEP"))
                fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path path;
};
} // namespace

void captureBreak(std::uint32_t seed, std::ostream& out, Checks& checks)
{
    // OpenAL Soft writes what it mixes into a wave file, at the sounds' own rate, 16-bit and
    // undithered so that silence is exactly 0, with its limiter off so that every peak shows.
    // The mixer's period is left at OpenAL's default, as the game leaves it.
    ScratchFolder scratch;
    const fs::path wave = scratch.path / "capture.wav";
    const fs::path configuration = scratch.path / "alsoft.conf";
    std::ofstream(configuration) << "drivers = wave\nchannels = stereo\nsample-type = int16\n"
                                 << "frequency = " << kRate << "\noutput-limiter = false\n"
                                 << "dither = false\n[wave]\nfile = " << wave.string() << "\n";
    setenv("ALSOFT_CONF", configuration.c_str(), 1);

    // The game's console lines stay out of the report until the session is over.
    std::optional<QuietConsole> quiet(std::in_place);
    auto game = std::make_unique<GameManager>();
    auto player = std::make_unique<SoundPlayer>("assets/", false, seed);
    for (int i = 0; i < 500 && !player->isReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!player->isReady())
    {
        checks.expect(false, "the wave writer opens as an audio device", "it did not");
        return;
    }
    auto clock = std::make_unique<MixClock>();
    if (!clock->isValid())
    {
        checks.expect(false, "OpenAL Soft's device clock can be read", "it cannot");
        return;
    }
    const bool limiter = clock->limiterOn();
    NotingSink sink(player->sink(), *clock);
    game->attachSound(&sink);

    // Updates at the game's own pace, as main makes them.
    Clock::time_point next = Clock::now();
    const auto tick = [&](bool spaceHeld)
    {
        UpdateInput input;
        input.seconds = kStep;
        input.spaceHeld = spaceHeld;
        game->play(input);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    };

    // The table at rest: the mechanisms turn, nothing may be heard.
    const std::int64_t restStart = clock->framesMixed();
    for (int i = 0; i < kRestUpdates; ++i)
        tick(false);
    const std::int64_t restEnd = clock->framesMixed();

    // Probes: a hard ball click at five places across the table, each alone, at times spread
    // over the mixer's period.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> offset(0, 16000);
    for (int round = 0; round < kProbeRounds; ++round)
    {
        for (float x : kProbePlaces)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(offset(random)));
            sink.play(SoundKind::BallClick, 1.0f, x);
            for (int i = 0; i < kProbeSpacing; ++i)
                tick(false);
        }
    }
    const std::size_t probes = sink.requests.size();

    // The charge of a full-power shot, still silent, then its release and the break.
    for (int i = 0; i < kProbeSpacing; ++i)
        tick(false);
    const std::int64_t chargeStart = clock->framesMixed();
    for (int i = 0; i < kFullCharge; ++i)
        tick(true);
    for (int i = 0; i < kBreakUpdates; ++i)
        tick(false);
    game->attachSound(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock->stop();
    const std::int64_t period = clock->periodFrames();
    // Closing the device completes the wave file.
    player.reset();
    game.reset();
    quiet.reset();

    const StereoWave capture = StereoWave::read(wave.string());
    checks.expect(capture.rate() == static_cast<unsigned int>(kRate) && capture.frames() > 0,
                  "the capture is a 16-bit stereo wave file at 44100 frames a second",
                  std::to_string(capture.frames()) + " frames at " +
                      std::to_string(capture.rate()));
    if (capture.frames() == 0 || sink.requests.size() <= probes)
        return;
    const Request& strike = sink.requests[probes];
    const auto frameOf = [&](std::int64_t frames)
    { return static_cast<std::size_t>(std::max<std::int64_t>(0, frames)); };
    const std::size_t restFrames = frameOf(restEnd - restStart);
    const std::size_t chargeFrames = frameOf(strike.framesMixed - chargeStart);
    const int restPeak = std::max(capture.peak(frameOf(restStart), frameOf(restEnd)),
                                  capture.peak(frameOf(chargeStart), frameOf(strike.framesMixed)));
    const std::size_t breakFrom = capture.firstSound(frameOf(strike.framesMixed));
    const int breakPeak = capture.peak(breakFrom, capture.frames());
    const int wholePeak = capture.peak(0, capture.frames());

    // Each probe and the cue strike follow silence: their first sample is the first that is
    // not 0 after their request. Its mix completed when the device clock first passed it. No
    // player could have it mixed sooner than the first mix after the request; whatever comes on
    // top of that is the player's own part.
    std::vector<double> latencies;
    std::vector<double> added;
    int inFirstMix = 0;
    std::vector<std::vector<double>> pans(std::size(kProbePlaces));
    for (std::size_t i = 0; i <= probes; ++i)
    {
        const Request& request = sink.requests[i];
        const std::size_t onset = capture.firstSound(frameOf(request.framesMixed));
        const auto mixed = clock->whenMixed(static_cast<std::int64_t>(onset) + 1);
        const auto firstMix = clock->whenMixed(request.framesMixed + period);
        if (onset >= capture.frames() || !mixed || !firstMix)
            continue;
        latencies.push_back(milliseconds(*mixed - request.at));
        added.push_back(milliseconds(*mixed - *firstMix));
        if (period > 0 && static_cast<std::int64_t>(onset) / period * period <= request.framesMixed)
            ++inFirstMix;
        if (i == probes)
            continue;
        const std::size_t end = onset + static_cast<std::size_t>(kPanSeconds * kRate);
        pans[i % std::size(kProbePlaces)].push_back(
            10.0 * std::log10(std::max(1.0, capture.rightEnergy(onset, end)) /
                              std::max(1.0, capture.leftEnergy(onset, end))));
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(added.begin(), added.end());
    std::vector<double> pan(std::size(kProbePlaces));
    for (std::size_t p = 0; p < pan.size(); ++p)
    {
        for (double balance : pans[p])
            pan[p] += balance / static_cast<double>(pans[p].size());
    }

    out << "Mixer: " << kRate << " frames a second, a period of " << period << " frames ("
        << fixed(1000.0 * static_cast<double>(period) / kRate, 1) << " ms), limiter "
        << (limiter ? "on" : "off") << "; " << sink.requests.size() - probes
        << " sounds asked for from the cue strike on.\n\n";
    out << "| | measured |\n|---|---|\n";
    out << "| peak of the break, from the cue strike on | " << fixed(dbfs(breakPeak), 2)
        << " dBFS |\n";
    out << "| peak of the whole capture | " << fixed(dbfs(wholePeak), 2) << " dBFS |\n";
    out << "| the table at rest (" << fixed(static_cast<double>(restFrames) / kRate, 2)
        << " s before the probes and " << fixed(static_cast<double>(chargeFrames) / kRate, 2)
        << " s of charging) | largest sample " << restPeak << " |\n";
    if (!latencies.empty())
    {
        out << "| from a request to the mix that holds its first sample (" << latencies.size()
            << " sounds that follow silence: the probes and the cue strike) | median "
            << fixed(latencies[latencies.size() / 2], 1) << " ms, worst "
            << fixed(latencies.back(), 1) << " ms; " << inFirstMix
            << " in the first mix after their request |\n";
        out << "| of which the player's own part, beyond the end of the first mix after the "
               "request | median "
            << fixed(added[added.size() / 2], 1) << " ms, worst " << fixed(added.back(), 1)
            << " ms |\n";
    }
    out << "\n| x of the sound, m | right against left, dB |\n|---|---|\n";
    for (std::size_t p = 0; p < pan.size(); ++p)
        out << "| " << fixed(kProbePlaces[p], 0) << " | " << fixed(pan[p], 1) << " |\n";
    out << "\n";

    bool rising = true;
    for (std::size_t p = 1; p < pan.size(); ++p)
        rising = rising && pan[p] > pan[p - 1];
    std::string pansText;
    for (double balance : pan)
        pansText += (pansText.empty() ? "" : ", ") + fixed(balance, 1);
    checks.expect(rising && std::abs(pan[pan.size() / 2]) <= kCentredDb &&
                      pan.front() <= -kSideDb && pan.back() >= kSideDb,
                  "sounds pan by their place on the table: left of centre to the left, centred "
                  "within 1 dB at the centre, at least 6 dB to one side at a side wall",
                  pansText + " dB");
    checks.expect(!limiter, "the capture runs with OpenAL's limiter off", limiter ? "on" : "off");
    checks.expect(dbfs(wholePeak) <= kHighestPeakDb, "a full-power break peaks at or below -1 dBFS",
                  fixed(dbfs(wholePeak), 2) + " dBFS");
    checks.expect(restPeak == 0 && restFrames > static_cast<std::size_t>(kRate / 2),
                  "the table at rest is digitally silent",
                  "largest sample " + std::to_string(restPeak) + " over " +
                      std::to_string(restFrames + chargeFrames) + " frames");
}
