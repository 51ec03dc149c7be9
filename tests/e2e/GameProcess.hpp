#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

/// How a child process ended, as waitpid reported it.
struct ExitStatus
{
    bool exited = false;
    int code = 0;
    bool signalled = false;
    int signal = 0;
    bool coreDumped = false;
    /// The most memory the child held at once (its peak resident set), kilobytes.
    long peakResidentKilobytes = 0;

    bool isCleanExit(int expectedCode) const { return exited && code == expectedCode; }
    /// "exit code 0", "killed by signal 11 (core dumped)", ...
    std::string describe() const;
};

/// What to start: the program, its working directory and its environment.
struct LaunchOptions
{
    std::string program;
    std::string workingDirectory;
    /// The X display to set as DISPLAY; std::nullopt removes DISPLAY from the environment.
    std::optional<std::string> display;
    /// Arguments after the program name.
    std::vector<std::string> arguments = {};
    /// "NAME=value" entries added to (or replacing those in) the inherited environment.
    std::vector<std::string> environment = {};
};

/// A child process whose standard output and standard error are read by a background thread,
/// so the child never blocks on a full pipe. Every wait is bounded; the destructor kills a child
/// that is still running.
class GameProcess
{
public:
    /// Starts the child; throws std::runtime_error if it cannot be spawned.
    explicit GameProcess(const LaunchOptions& options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Waits until a complete stdout line equal to `line` has been read, at index `fromLine` or
    /// later. Returns false on timeout or when the output ends without it.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout,
                     std::size_t fromLine = 0);
    /// Waits until the child's stdout and stderr have both been read to their end. Returns
    /// false on timeout.
    bool waitForOutputEnd(std::chrono::milliseconds timeout);
    /// Complete stdout lines read so far.
    std::vector<std::string> lines() const;
    std::size_t lineCount() const;
    /// Everything read from stderr so far.
    std::string errorOutput() const;

    /// True while the child has not terminated (it is not reaped by this call).
    bool isRunning();
    /// Waits for the child to end. On timeout the child is killed and std::nullopt returned.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    /// Sends SIGKILL if the child still runs and reaps it.
    void kill();
    /// How the child ended, once it has been reaped.
    std::optional<ExitStatus> exitStatus() const { return status; }

private:
    void readLoop();
    bool tryReap(int options);

    pid_t child = -1;
    int outFd = -1;
    int errFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread reader;

    mutable std::mutex mutex;
    std::condition_variable outputChanged;
    std::string out;
    std::string err;
    std::vector<std::string> completeLines;
    /// Where in `out` the line after the last complete one starts.
    std::size_t nextLineStart = 0;
    bool outputClosed = false;

    std::optional<ExitStatus> status;
};

/// Lines numbered for assertion messages; only the last `limit` of them are shown.
std::string formatLines(const std::vector<std::string>& lines, std::size_t limit = 100);
