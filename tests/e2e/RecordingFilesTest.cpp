#include "app/ReplayFile.hpp"
#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kExitTimeout{10};
/// Reading a pipe up to the largest recording can take a while under the sanitizers.
constexpr seconds kLargeReadTimeout{90};
const std::string kHeader = "velmora-replay 1\n";
const std::string kIdleLine = "0.0166666675 0 0 0 0 0\n";
constexpr long kKilobytesPerMebibyte = 1024;

/// The game started on `server` with `arguments`, from `directory`, to its end.
struct Refused
{
    ExitStatus status;
    std::string error;
};

Refused runToRefusal(const IdleXServer& server, std::vector<std::string> arguments,
                     seconds timeout = kExitTimeout,
                     const std::string& directory = sourceDirectory())
{
    GameProcess game(LaunchOptions{gameBinary(), directory, server.displayName(), arguments});
    const std::optional<ExitStatus> status = game.waitForExit(timeout);
    EXPECT_TRUE(status.has_value()) << "still running after " << timeout.count() << " s";
    EXPECT_TRUE(game.waitForOutputEnd(kExitTimeout));
    EXPECT_TRUE(game.lines().empty()) << formatLines(game.lines());
    return {status.value_or(ExitStatus{}), game.errorOutput()};
}

/// Feeds a named pipe with a header and then update lines for as long as anyone reads it.
class EndlessRecording
{
public:
    explicit EndlessRecording(std::string path) : path(std::move(path))
    {
        if (mkfifo(this->path.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        writer = std::thread([this] { feed(); });
    }
    ~EndlessRecording()
    {
        stop = true;
        writer.join();
    }
    EndlessRecording(const EndlessRecording&) = delete;
    EndlessRecording& operator=(const EndlessRecording&) = delete;

    long long bytesWritten() const { return written; }

private:
    void feed()
    {
        // The reader's going away must end the writing, not this process.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        int fd = -1;
        while (!stop && (fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
            std::this_thread::sleep_for(milliseconds(10));
        if (fd < 0)
            return;
        std::string lines;
        while (lines.size() < 65536)
            lines += kIdleLine;
        std::string pending = kHeader;
        while (!stop)
        {
            if (pending.empty())
                pending = lines;
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t count = ::write(fd, pending.data(), pending.size());
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                break;
            if (count > 0)
            {
                pending.erase(0, static_cast<std::size_t>(count));
                written += count;
            }
        }
        ::close(fd);
    }

    std::string path;
    std::atomic<bool> stop{false};
    std::atomic<long long> written{0};
    std::thread writer;
};

/// The arguments that start the game through the shell with the files it writes limited to
/// `blocks` of 512 bytes (`ulimit -f`), and SIGXFSZ ignored, so that writing past the limit
/// fails as writing onto a full disk does.
std::vector<std::string> underFileSizeLimit(int blocks, const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {
        "-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"",
        gameBinary()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

/// The lines of `errorOutput` that begin with "velmora:", the game's own messages; the window
/// library may add others.
std::vector<std::string> linesAbout(const std::string& errorOutput)
{
    std::vector<std::string> lines;
    std::istringstream in(errorOutput);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("velmora:", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

bool exists(const std::string& path)
{
    struct stat status = {};
    return lstat(path.c_str(), &status) == 0;
}
} // namespace

TEST(RecordingFiles, ARecordingOntoTheReplayIsRefusedUnderAnyOfItsNamesAndTheReplayStaysWhole)
{
    TemporaryDirectory directory;
    std::string text = kHeader;
    for (int i = 0; i < 30; ++i)
        text += kIdleLine;
    const std::string replay = directory.write("play.replay", text);
    ASSERT_EQ(symlink(replay.c_str(), directory.path("link.replay").c_str()), 0);
    ASSERT_EQ(link(replay.c_str(), directory.path("hard.replay").c_str()), 0);

    const struct
    {
        const char* what;
        std::vector<std::string> arguments;
    } cases[] = {
        {"the same name", {"--replay", replay, "--record", replay}},
        {"a name through the current folder",
         {"--replay", "play.replay", "--record", "./play.replay"}},
        {"a symbolic link to it, recorded first",
         {"--record", directory.path("link.replay"), "--replay", replay}},
        {"a hard link to it", {"--replay", replay, "--record", directory.path("hard.replay")}},
    };
    IdleXServer server;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Refused refused = runToRefusal(server, c.arguments, kExitTimeout, directory.path(""));
        EXPECT_TRUE(refused.status.isCleanExit(2)) << refused.status.describe();
        EXPECT_EQ(refused.error.rfind("velmora: cannot record into ", 0), 0u) << refused.error;
        EXPECT_NE(refused.error.find(": it is the replay "), std::string::npos) << refused.error;
        EXPECT_EQ(std::count(refused.error.begin(), refused.error.end(), '\n'), 1) << refused.error;
        EXPECT_EQ(readWholeFile(replay), text);
    }
}

TEST(RecordingFiles, AnEndlessOrHugeReplayIsRefusedWithOneLineWithoutFillingMemory)
{
    TemporaryDirectory directory;
    IdleXServer server;

    // What the game holds when it refuses a small file at its first line.
    const Refused small =
        runToRefusal(server, {"--replay", directory.write("small.replay", "hello\n")});
    ASSERT_TRUE(small.status.isCleanExit(2)) << small.status.describe();
    const long baseline = small.status.peakResidentKilobytes;

    // An endless source that is not a recording is refused at its first line.
    const Refused zeros = runToRefusal(server, {"--replay", "/dev/zero"});
    EXPECT_TRUE(zeros.status.isCleanExit(2)) << zeros.status.describe();
    EXPECT_EQ(zeros.error.rfind("velmora: /dev/zero: line 1: not a replay", 0), 0u) << zeros.error;
    EXPECT_LT(zeros.status.peakResidentKilobytes - baseline, 8 * kKilobytesPerMebibyte)
        << "baseline " << baseline << " kB";

    // A file beyond the largest size is refused by its size, unread.
    const std::string huge = directory.write("huge.replay", kHeader + kIdleLine);
    ASSERT_EQ(truncate(huge.c_str(), 4 * kLargestReplayBytes), 0);
    const Refused tooLarge = runToRefusal(server, {"--replay", huge});
    EXPECT_TRUE(tooLarge.status.isCleanExit(2)) << tooLarge.status.describe();
    EXPECT_EQ(tooLarge.error, "velmora: cannot read the replay " + huge +
                                  ": it is larger than 64 MiB, the most a recording holds (10 "
                                  "hours of play)\n");
    EXPECT_LT(tooLarge.status.peakResidentKilobytes - baseline, 8 * kKilobytesPerMebibyte);

    // An endless recording through a pipe is read up to the largest size and no further.
    const std::string pipe = directory.path("endless.replay");
    EndlessRecording endless(pipe);
    const Refused unending = runToRefusal(server, {"--replay", pipe}, kLargeReadTimeout);
    EXPECT_TRUE(unending.status.isCleanExit(2)) << unending.status.describe();
    EXPECT_EQ(unending.error, "velmora: cannot read the replay " + pipe +
                                  ": it is larger than 64 MiB, the most a recording holds (10 "
                                  "hours of play)\n");
    EXPECT_LT(unending.status.peakResidentKilobytes - baseline, kLargestReplayBytes * 3 / 2 / 1024)
        << "baseline " << baseline << " kB";
}

TEST(RecordingFiles, ARecordingThatCouldNotBeWrittenEndsTheGameWithCodeThree)
{
    TemporaryDirectory directory;

    // Nothing at all can be written: the recording is refused before any window, and the empty
    // file the game created is removed.
    const std::string empty = directory.path("empty.replay");
    {
        IdleXServer server;
        GameProcess game(LaunchOptions{"/bin/sh", sourceDirectory(), server.displayName(),
                                       underFileSizeLimit(0, {"--record", empty})});
        const std::optional<ExitStatus> status = game.waitForExit(kExitTimeout);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->isCleanExit(2)) << status->describe();
        ASSERT_TRUE(game.waitForOutputEnd(kExitTimeout));
        EXPECT_EQ(game.errorOutput(),
                  "velmora: cannot write the recording " + empty + ": File too large\n");
        EXPECT_FALSE(exists(empty));
    }

    // The disk fills up during play: the game says so once, plays on, and ends with code 3.
    const std::string cut = directory.path("cut.replay");
    RunningGame game(sourceDirectory(), underFileSizeLimit(1, {"--mute", "--record", cut}), {},
                     "/bin/sh");
    ASSERT_TRUE(game.startUp());
    const std::string failure = "velmora: cannot write the recording " + cut + ": File too large";
    for (int i = 0; i < 200 && game.process().errorOutput().find(failure) == std::string::npos; ++i)
        std::this_thread::sleep_for(milliseconds(50));
    ASSERT_EQ(linesAbout(game.process().errorOutput()), std::vector<std::string>{failure});
    EXPECT_TRUE(game.grabFirstAimedFrame().second) << "play stopped";
    ASSERT_TRUE(game.closeCleanly(3));
    EXPECT_EQ(linesAbout(game.process().errorOutput()), std::vector<std::string>{failure});

    // What reached the file replays.
    const std::string text = readWholeFile(cut);
    EXPECT_EQ(text.size(), 512u);
    const ReplayReading reading = parseReplay(text, cut);
    EXPECT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_FALSE(reading.updates.empty());
}
