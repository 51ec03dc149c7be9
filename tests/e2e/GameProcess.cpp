/*
 * Runs a child program with its stdout and stderr on pipes, which a reader thread drains until
 * both end or a byte on the stop pipe tells it to quit. The reader and the waiting callers share
 * the text, the split lines and the closed flag under one mutex, and a condition variable
 * announces changes. The child's pid and exit status are not under that mutex: the reader never
 * touches them, and tryReap() is the one place that collects the child.
 */
#include "e2e/GameProcess.hpp"

#include "e2e/ChildProcess.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr std::chrono::milliseconds kReapPollInterval{10};

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

ExitStatus decode(int rawStatus)
{
    ExitStatus result;
    if (WIFEXITED(rawStatus))
    {
        result.exited = true;
        result.code = WEXITSTATUS(rawStatus);
    }
    else if (WIFSIGNALED(rawStatus))
    {
        result.signalled = true;
        result.signal = WTERMSIG(rawStatus);
        result.coreDumped = WCOREDUMP(rawStatus);
    }
    return result;
}

} // namespace

std::string ExitStatus::describe() const
{
    if (exited)
        return "exit code " + std::to_string(code);
    if (signalled)
        return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")" +
               (coreDumped ? ", core dumped" : "");
    return "unknown status";
}

std::string formatLines(const std::vector<std::string>& lines, std::size_t limit)
{
    std::string result;
    // With 250 lines and a limit of 100, first is 150, so entries [150] to [249] are shown under
    // their original indexes.
    const std::size_t first = lines.size() > limit ? lines.size() - limit : 0;
    if (first > 0)
        result += "  (" + std::to_string(first) + " earlier lines left out)\n";
    for (std::size_t i = first; i < lines.size(); ++i)
        result += "  [" + std::to_string(i) + "] " + lines[i] + "\n";
    return result;
}

GameProcess::GameProcess(const LaunchOptions& options)
{
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
    {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe2 failed");
    }
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
    {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            ::close(fd);
        throw std::runtime_error("pipe2 failed");
    }

    SpawnRequest request;
    request.arguments = {options.program};
    request.arguments.insert(request.arguments.end(), options.arguments.begin(),
                             options.arguments.end());
    request.environment = currentEnvironmentWithout("DISPLAY");
    for (const std::string& entry : options.environment)
    {
        // The name keeps its '=', so that "PATH=/bin" replaces an inherited "PATH=" entry but not
        // one for "PATHS=".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        request.environment.erase(std::remove_if(request.environment.begin(),
                                                 request.environment.end(),
                                                 [&name](const std::string& inherited)
                                                 { return inherited.rfind(name, 0) == 0; }),
                                  request.environment.end());
        request.environment.push_back(entry);
    }
    if (options.display)
        request.environment.push_back("DISPLAY=" + *options.display);
    // Sanitizer builds keep the OpenGL driver loaded in the game until it exits, so that
    // LeakSanitizer can still see the driver's own allocations as reachable.
    if (*VELMORA_GAME_PRELOAD != '\0')
        request.environment.push_back(std::string("LD_PRELOAD=") + VELMORA_GAME_PRELOAD);
    request.workingDirectory = options.workingDirectory;
    // The child gets the write ends. The parent closes its own copies after the spawn, because a
    // read reports the end only once no write end is left open.
    request.fds = {{outPipe[1], STDOUT_FILENO}, {errPipe[1], STDERR_FILENO}};
    try
    {
        child = spawnChild(request);
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so all six descriptors are
        // closed here.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], stopPipe[0], stopPipe[1]})
            ::close(fd);
        throw;
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    // Started last, since readLoop() copies outFd and errFd as it begins.
    reader = std::thread([this] { readLoop(); });
}

GameProcess::~GameProcess()
{
    // The child's death alone may not end the reader: a process it started can still hold the
    // pipes open. The stop byte wakes the poll in any case, and the descriptors are closed only
    // after the join, when the reader no longer uses them.
    kill();
    if (stopPipe[1] >= 0)
    {
        const char stop = 'x';
        [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &stop, 1);
    }
    if (reader.joinable())
        reader.join();
    closeFd(outFd);
    closeFd(errFd);
    closeFd(stopPipe[0]);
    closeFd(stopPipe[1]);
}

void GameProcess::readLoop()
{
    char buffer[4096];
    int fds[2] = {outFd, errFd};
    while (fds[0] >= 0 || fds[1] >= 0)
    {
        // poll() skips negative descriptors, so a stream that has ended stays in the array as -1
        // without waking the loop.
        pollfd polled[3] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (::poll(polled, 3, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (polled[2].revents != 0)
            break;
        for (int i = 0; i < 2; ++i)
        {
            if (fds[i] < 0 || polled[i].revents == 0)
                continue;
            const ssize_t count = ::read(fds[i], buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            // End of file and a read error both retire the stream; the loop ends once both are
            // retired.
            if (count <= 0)
            {
                fds[i] = -1;
                continue;
            }
            std::string& target = i == 0 ? out : err;
            // Only the new bytes are searched, but a line may begin in an earlier chunk. After
            // "ab", the chunk "c\nd" completes "abc" and moves nextLineStart to 4; "d" waits for
            // its newline and is never listed without one.
            const std::size_t oldSize = target.size();
            target.append(buffer, static_cast<std::size_t>(count));
            if (i == 0)
            {
                // Split off every line completed by this chunk.
                for (std::size_t pos = oldSize; pos < out.size(); ++pos)
                {
                    if (out[pos] == '\n')
                    {
                        completeLines.push_back(out.substr(nextLineStart, pos - nextLineStart));
                        nextLineStart = pos + 1;
                    }
                }
            }
        }
        outputChanged.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Set on each way out of the loop, including a stop or a failed poll, so that waiters do not
    // sit out their timeout.
    outputClosed = true;
    outputChanged.notify_all();
}

bool GameProcess::waitForOutputEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex);
    return outputChanged.wait_for(lock, timeout, [this] { return outputClosed; });
}

bool GameProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout,
                              std::size_t fromLine)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex);
    // Kept across wake-ups, so each line is compared once; the lock is released only while
    // waiting.
    std::size_t scanned = fromLine;
    for (;;)
    {
        for (; scanned < completeLines.size(); ++scanned)
        {
            if (completeLines[scanned] == line)
                return true;
        }
        if (outputClosed)
            return false;
        // Lines that arrived just as the deadline passed still get a scan before the wait gives
        // up.
        if (outputChanged.wait_until(lock, deadline) == std::cv_status::timeout &&
            scanned == completeLines.size())
            return false;
    }
}

std::vector<std::string> GameProcess::lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return completeLines;
}

std::size_t GameProcess::lineCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return completeLines.size();
}

std::string GameProcess::errorOutput() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return err;
}

bool GameProcess::tryReap(int options)
{
    // True means there is nothing left to wait for. Once reaped, the pid may belong to another
    // process, so it must not be waited for or signalled again.
    if (child < 0 || status)
        return true;
    int raw = 0;
    rusage usage = {};
    pid_t result;
    // wait4() is used because it also delivers the child's resource usage, the source of the peak
    // memory figure.
    do
        result = ::wait4(child, &raw, options, &usage);
    while (result < 0 && errno == EINTR);
    if (result == child)
    {
        status = decode(raw);
        status->peakResidentKilobytes = usage.ru_maxrss;
        return true;
    }
    return result < 0; // no such child: nothing left to wait for
}

bool GameProcess::isRunning()
{
    // A child found to have ended is reaped here, and its status is kept for later calls.
    return !tryReap(WNOHANG);
}

std::optional<ExitStatus> GameProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!tryReap(WNOHANG))
    {
        // Checked after an attempt to reap, so even a zero timeout notices a child that has
        // already ended.
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // kill() still records the status, so exitStatus() can report the SIGKILL although
            // this call returns nothing.
            kill();
            return std::nullopt;
        }
        std::this_thread::sleep_for(kReapPollInterval);
    }
    return status;
}

void GameProcess::kill()
{
    if (child < 0 || tryReap(WNOHANG))
        return;
    ::kill(child, SIGKILL);
    // Without WNOHANG this blocks until the child is gone; SIGKILL cannot be caught or ignored,
    // and no zombie is left behind.
    tryReap(0);
}
