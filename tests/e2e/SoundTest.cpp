#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

const char* const kNoDeviceLine = "No audio device could be opened: playing without sound";
/// OpenAL's wave writer mixes at this rate into the file, two 16-bit channels per frame: the
/// rate of the sounds and of most sound cards.
constexpr int kFrameRate = 44100;
/// Samples of a 10 ms window, the unit in which loudness is judged.
constexpr std::size_t kWindow = kFrameRate / 100;
/// A window is heard when its RMS passes this, in 16-bit units: about -50 dB of full scale.
constexpr double kHeardRms = 100.0;

/// An OpenAL Soft configuration, in a scratch folder, and the environment entry that makes the
/// game read it.
class AudioConfiguration
{
public:
    explicit AudioConfiguration(const std::string& text)
    {
        std::ofstream(folder.root() / "alsoft.conf") << text;
    }
    /// Output into a 16-bit stereo wave file, undithered so that silence is exactly zero.
    static std::string waveFile(const fs::path& file)
    {
        return "drivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = " +
               std::to_string(kFrameRate) + "\ndither = false\n[wave]\nfile = " + file.string() +
               "\n";
    }

    /// The configuration, and the sounds' variation fixed so that every run hears the same.
    std::vector<std::string> environment() const
    {
        return {"ALSOFT_CONF=" + (folder.root() / "alsoft.conf").string(), "VELMORA_SOUND_SEED=1"};
    }
    const fs::path& directory() const { return folder.root(); }

private:
    TemporaryDirectory folder;
};

/// The samples of a 16-bit stereo wave file, from the first byte after its header to the end
/// of what was written so far (the writer fills in the sizes only when it closes).
struct StereoTrack
{
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
    /// Where the samples start in the file, bytes.
    std::size_t dataOffset = 0;

    static StereoTrack read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        StereoTrack track;
        const auto u32 = [&](std::size_t at)
        {
            return static_cast<std::size_t>(bytes[at]) |
                   static_cast<std::size_t>(bytes[at + 1]) << 8 |
                   static_cast<std::size_t>(bytes[at + 2]) << 16 |
                   static_cast<std::size_t>(bytes[at + 3]) << 24;
        };
        std::size_t at = 12;
        while (at + 8 <= bytes.size() &&
               std::string(bytes.begin() + at, bytes.begin() + at + 4) != "data")
            at += 8 + u32(at + 4);
        track.dataOffset = std::min(at + 8, bytes.size());
        for (std::size_t i = track.dataOffset; i + 4 <= bytes.size(); i += 4)
        {
            track.left.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
            track.right.push_back(static_cast<std::int16_t>(bytes[i + 2] | bytes[i + 3] << 8));
        }
        return track;
    }

    std::size_t frames() const { return left.size(); }

    /// RMS of both channels together over frames [from, to).
    double rms(std::size_t from, std::size_t to) const
    {
        return std::sqrt((energy(left, from, to) + energy(right, from, to)) / 2.0);
    }

    static double energy(const std::vector<std::int16_t>& channel, std::size_t from, std::size_t to)
    {
        to = std::min(to, channel.size());
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(channel[i]) * channel[i];
        return to > from ? sum / static_cast<double>(to - from) : 0.0;
    }

    /// The largest absolute sample of either channel over frames [from, to).
    int peak(std::size_t from, std::size_t to) const
    {
        int largest = 0;
        for (std::size_t i = from; i < std::min(to, frames()); ++i)
            largest = std::max({largest, std::abs(int{left[i]}), std::abs(int{right[i]})});
        return largest;
    }

    /// The first frame at or after `from` whose 10 ms window is heard; frames() if none.
    std::size_t firstHeard(std::size_t from) const
    {
        for (std::size_t i = from; i + kWindow <= frames(); i += kWindow / 2)
        {
            if (rms(i, i + kWindow) > kHeardRms)
                return i;
        }
        return frames();
    }

    /// The number of 10 ms windows from `from` on that are heard.
    int heardWindows(std::size_t from) const
    {
        int count = 0;
        for (std::size_t i = from; i + kWindow <= frames(); i += kWindow)
            count += rms(i, i + kWindow) > kHeardRms ? 1 : 0;
        return count;
    }
};

/// The frames written to `file` so far, counting from its samples' start.
std::size_t framesWritten(const fs::path& file, std::size_t dataOffset)
{
    std::error_code error;
    const auto size = static_cast<std::size_t>(fs::file_size(file, error));
    return error || size < dataOffset ? 0 : (size - dataOffset) / 4;
}

/// Lines of `text` equal to `line`.
int countLines(const std::string& text, const std::string& line)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string each; std::getline(in, each);)
        count += each == line ? 1 : 0;
    return count;
}

/// Lines of `text` that the audio libraries print themselves.
std::vector<std::string> libraryLines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string each; std::getline(in, each);)
    {
        if (each.rfind("AL lib", 0) == 0 || each.rfind("ALSA lib", 0) == 0 ||
            each.rfind("[ALSOFT]", 0) == 0 || each.find("audio device") != std::string::npos)
            found.push_back(each);
    }
    return found;
}

/// Holds Space until the charge is full, then lets go: a full-power break along the start aim.
::testing::AssertionResult breakAtFullPower(RunningGame& game)
{
    const std::size_t from = game.process().lineCount();
    game.x().pressKey(XK_space);
    const bool charged = game.process().waitForLine("Charged! 1", seconds(10), from);
    game.x().releaseKey(XK_space);
    if (!charged)
        return ::testing::AssertionFailure() << "the charge never became full\n" << game.trace();
    return ::testing::AssertionSuccess();
}

/// Copies the repository's assets into `directory`/assets.
void copyAssets(const fs::path& directory)
{
    fs::copy(fs::path(sourceDirectory()) / "assets", directory / "assets",
             fs::copy_options::recursive);
}
} // namespace

TEST(Sound, TheTableAtRestIsSilentAndABreakIsHeardPannedByWhereItHappens)
{
    TemporaryDirectory output;
    const fs::path wave = output.root() / "out.wav";
    AudioConfiguration audio(AudioConfiguration::waveFile(wave));
    RunningGame game(sourceDirectory(), {}, audio.environment());
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.grabFirstAimedFrame().second);

    // Half a second or more of the table at rest written out, the mechanisms turning, then the
    // shot. The device opens a while after start-up.
    std::size_t beforeShot = 0;
    for (int i = 0; i < 100 && beforeShot < kFrameRate / 2; ++i)
    {
        std::this_thread::sleep_for(milliseconds(100));
        beforeShot = framesWritten(wave, StereoTrack::read(wave).dataOffset);
    }
    ASSERT_TRUE(breakAtFullPower(game));
    std::this_thread::sleep_for(milliseconds(2500));
    ASSERT_TRUE(game.closeCleanly());

    const StereoTrack track = StereoTrack::read(wave);
    ASSERT_GT(beforeShot, static_cast<std::size_t>(kFrameRate / 2)) << "too little written at rest";
    ASSERT_GT(track.frames(), beforeShot + 2 * kFrameRate);
    EXPECT_EQ(track.peak(0, beforeShot), 0)
        << "sound before the shot, over " << beforeShot << " frames at rest";

    // The cue strike, at the cue ball on the left of the table, comes first and alone: the ball
    // needs a good 0.2 s to reach the rack.
    const std::size_t strike = track.firstHeard(beforeShot);
    ASSERT_LT(strike, track.frames()) << "nothing heard after the shot";
    const std::size_t strikeEnd = strike + kFrameRate / 10;
    EXPECT_GT(StereoTrack::energy(track.left, strike, strikeEnd),
              2.0 * StereoTrack::energy(track.right, strike, strikeEnd))
        << "the cue strike is not heard on the left";

    // Then the break, around the rack on the right of the table: many impacts, most to the right.
    const std::size_t breakStart = track.firstHeard(strike + kFrameRate / 5);
    ASSERT_LT(breakStart, track.frames()) << "no break heard after the cue strike";
    EXPECT_GT(track.heardWindows(breakStart), 20) << "the break is hardly heard";
    const std::size_t breakEnd = breakStart + kFrameRate / 5;
    EXPECT_GT(StereoTrack::energy(track.right, breakStart, breakEnd),
              2.0 * StereoTrack::energy(track.left, breakStart, breakEnd))
        << "the break is not heard on the right";

    // Sound is for the ears only: standard output is what it always was.
    const std::vector<std::string> lines = game.process().lines();
    ASSERT_GE(lines.size(), cleanStartupLines().size());
    EXPECT_TRUE(std::equal(cleanStartupLines().begin(), cleanStartupLines().end(), lines.begin()))
        << game.trace();
    EXPECT_TRUE(libraryLines(game.process().errorOutput()).empty()) << game.trace();
}

TEST(Sound, MuteOpensNoAudioDevice)
{
    TemporaryDirectory output;
    const fs::path wave = output.root() / "out.wav";
    AudioConfiguration audio(AudioConfiguration::waveFile(wave));
    RunningGame game(sourceDirectory(), {"--mute"}, audio.environment());
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.grabFirstAimedFrame().second);
    ASSERT_TRUE(breakAtFullPower(game));
    std::this_thread::sleep_for(seconds(1));
    ASSERT_TRUE(game.closeCleanly());

    EXPECT_FALSE(fs::exists(wave)) << "the wave device was opened";
    EXPECT_TRUE(libraryLines(game.process().errorOutput()).empty()) << game.trace();
}

TEST(Sound, AWrongSeedInTheEnvironmentIsNamedAndRefusedBeforeAnyWindowOpens)
{
    TemporaryDirectory scratch;
    const fs::path recording = scratch.root() / "recording.txt";
    XSession session;
    GameProcess game(LaunchOptions{gameBinary(),
                                   sourceDirectory(),
                                   session.displayName(),
                                   {"--record", recording.string()},
                                   {"VELMORA_SOUND_SEED=soon"}});
    const std::optional<ExitStatus> status = game.waitForExit(seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(status->isCleanExit(2)) << status->describe();
    ASSERT_TRUE(game.waitForOutputEnd(seconds(10)));
    EXPECT_TRUE(game.lines().empty()) << formatLines(game.lines());
    EXPECT_EQ(game.errorOutput(), "velmora: the environment variable VELMORA_SOUND_SEED must be "
                                  "a whole number from 0 to 4294967295\n");
    EXPECT_FALSE(fs::exists(recording)) << "the recording was started";
}

struct NoDevice
{
    const char* name;
    /// The configuration, given the scratch folder it stands in.
    std::string (*configuration)(const fs::path& folder);
};

void PrintTo(const NoDevice& device, std::ostream* out)
{
    *out << device.name;
}

class SoundWithoutDevice : public ::testing::TestWithParam<NoDevice>
{
};

TEST_P(SoundWithoutDevice, TheGamePlaysOnAndSaysSoOnce)
{
    TemporaryDirectory scratch;
    AudioConfiguration audio(GetParam().configuration(scratch.root()));
    RunningGame game(sourceDirectory(), {}, audio.environment());
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.grabFirstAimedFrame().second);

    // The shot is played as ever, silently.
    const std::size_t from = game.process().lineCount();
    game.x().pressKey(XK_space);
    EXPECT_TRUE(game.process().waitForLine("Charging... 0.05", seconds(5), from)) << game.trace();
    game.x().releaseKey(XK_space);
    std::this_thread::sleep_for(seconds(1));
    ASSERT_TRUE(game.closeCleanly());

    const std::string errors = game.process().errorOutput();
    EXPECT_EQ(countLines(errors, kNoDeviceLine), 1) << errors;
    const std::vector<std::string> library = libraryLines(errors);
    EXPECT_EQ(library, std::vector<std::string>{kNoDeviceLine}) << errors;
    const std::vector<std::string> lines = game.process().lines();
    EXPECT_TRUE(std::equal(cleanStartupLines().begin(), cleanStartupLines().end(), lines.begin()))
        << game.trace();
}

INSTANTIATE_TEST_SUITE_P(
    Configured, SoundWithoutDevice,
    ::testing::Values(
        NoDevice{"WaveFileInAMissingFolder", [](const fs::path& folder)
                 { return AudioConfiguration::waveFile(folder / "missing" / "out.wav"); }},
        NoDevice{"UnknownAlsaDevice",
                 [](const fs::path&) {
                     return std::string("drivers = alsa\n[alsa]\ndevice = velmora-no-such-pcm\n");
                 }}),
    [](const ::testing::TestParamInfo<NoDevice>& info) { return std::string(info.param.name); });

enum class Damage
{
    Missing,
    NotAWavFile,
    CutShort,
};

void PrintTo(Damage damage, std::ostream* out)
{
    *out << (damage == Damage::Missing       ? "Missing"
             : damage == Damage::NotAWavFile ? "NotAWavFile"
                                             : "CutShort");
}

class SoundFileDamage : public ::testing::TestWithParam<Damage>
{
};

TEST_P(SoundFileDamage, IsNamedOnceAndEverythingElseStillPlays)
{
    // Every file of the cue strike is damaged alike, so that no strike can be heard.
    TemporaryDirectory play;
    copyAssets(play.root());
    const std::regex cueFile("cue(-[0-9]+)?\\.wav");
    std::vector<std::string> damaged;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(play.root() / "assets" / "sounds"))
    {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, cueFile))
            continue;
        damaged.push_back(name);
        switch (GetParam())
        {
        case Damage::Missing:
            fs::remove(entry.path());
            break;
        case Damage::NotAWavFile:
            std::ofstream(entry.path(), std::ios::binary)
                << "Plain text where the cue strike should be.\n";
            break;
        case Damage::CutShort:
            fs::resize_file(entry.path(), 30);
            break;
        }
    }
    ASSERT_GE(damaged.size(), 2u) << "the cue strike has one file";
    TemporaryDirectory output;
    const fs::path wave = output.root() / "out.wav";
    AudioConfiguration audio(AudioConfiguration::waveFile(wave));
    RunningGame game(play.root().string(), {}, audio.environment());
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.grabFirstAimedFrame().second);
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_TRUE(breakAtFullPower(game));
    // Time for the cue ball to reach the rack and for the break to ring out, with room for a
    // game slowed by a sanitizer: under ThreadSanitizer, two seconds once left 18 heard
    // hundredths of the break in the file, where the check below asks for more than 20.
    std::this_thread::sleep_for(seconds(3));
    ASSERT_TRUE(game.closeCleanly());

    // One line names each file; no other complaint.
    const std::string errors = game.process().errorOutput();
    for (const std::string& name : damaged)
    {
        int naming = 0;
        std::istringstream in(errors);
        for (std::string line; std::getline(in, line);)
            naming += line.find("assets/sounds/" + name + " ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(naming, 1) << name << "\n" << errors;
    }
    int soundLines = 0;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        soundLines += line.rfind("Sound file ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(soundLines, static_cast<int>(damaged.size())) << errors;
    EXPECT_TRUE(libraryLines(errors).empty()) << errors;

    // The cue strike is silent, and the break that follows it is heard: its first sound comes
    // only when the cue ball reaches the rack, well after the release.
    const StereoTrack track = StereoTrack::read(wave);
    const std::size_t first = track.firstHeard(0);
    ASSERT_LT(first, track.frames()) << "nothing heard at all";
    EXPECT_GT(track.heardWindows(first), 20);
    EXPECT_GT(StereoTrack::energy(track.right, first, first + kFrameRate / 10),
              2.0 * StereoTrack::energy(track.left, first, first + kFrameRate / 10))
        << "the first sound heard is not the break on the right";
}

INSTANTIATE_TEST_SUITE_P(CueStrike, SoundFileDamage,
                         ::testing::Values(Damage::Missing, Damage::NotAWavFile, Damage::CutShort),
                         [](const ::testing::TestParamInfo<Damage>& info)
                         {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });
