/*
 * Starts another program with chosen arguments, environment, working directory and descriptors,
 * and tells the caller whether the start worked. spawnChild prepares all that needs memory, blocks
 * signals and forks; the child runs becomeChild, which ends in execve. A close-on-exec pipe links
 * the two: a failed step sends its errno through it, while a successful exec just closes it. On
 * success the caller receives the pid and has to reap the child itself.
 */
#include "e2e/ChildProcess.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
/// Sources are first copied to descriptors from here up, above every target, so that mapping
/// one descriptor cannot overwrite the source of another.
constexpr int kFirstScratchFd = 64;

// Does the PATH search that execve lacks, using this process's PATH and not the one in the
// request. It allocates, so it has to run before the fork.
std::string findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;)
    {
        // At the last entry `end` is npos and the oversized count makes substr take the rest of
        // the string.
        const std::size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end - start);
        // An empty entry means the current directory: "/usr/bin::/bin" tries "." second.
        if (directory.empty())
            directory = ".";
        const std::string candidate = directory + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return name;
        start = end + 1;
    }
}

// The result points into `strings`, which must outlive it unchanged; the closing null is the end
// mark execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

/// Runs in the forked child: only async-signal-safe calls from here to execve.
[[noreturn]] void becomeChild(pid_t parent, int reportFd, int devNull, const std::string& program,
                              char* const* argv, char* const* envp,
                              const std::string& workingDirectory,
                              const std::vector<std::pair<int, int>>& fds)
{
    const auto fail = [reportFd]
    {
        // Saved first, since write may change errno.
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
        ::_exit(127);
    };

    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would ever come; a changed
    // parent pid shows that.
    if (::getppid() != parent)
        ::_exit(127);

    struct sigaction defaultAction;
    std::memset(&defaultAction, 0, sizeof defaultAction);
    defaultAction.sa_handler = SIG_DFL;
    // Ignored signals would stay ignored across exec. The calls for SIGKILL and SIGSTOP fail,
    // which does no harm.
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaultAction, nullptr);

    bool stdinMapped = false;
    int scratch[16];
    const std::size_t count = fds.size() < 16 ? fds.size() : 16;
    for (std::size_t i = 0; i < count; ++i)
    {
        // With the pairs (3, 4) and (4, 3), a direct dup2 onto 4 would destroy the second source;
        // the copies keep both.
        scratch[i] = ::fcntl(fds[i].first, F_DUPFD_CLOEXEC, kFirstScratchFd);
        if (scratch[i] < 0)
            fail();
        stdinMapped = stdinMapped || fds[i].second == STDIN_FILENO;
    }
    // Comes after the copying, because descriptor 0 may itself be a source.
    if (!stdinMapped && ::dup2(devNull, STDIN_FILENO) < 0)
        fail();
    for (std::size_t i = 0; i < count; ++i)
    {
        // dup2 leaves close-on-exec off on the target, so it survives execve while the scratch
        // copy closes.
        if (::dup2(scratch[i], fds[i].second) < 0)
            fail();
    }
    if (::chdir(workingDirectory.c_str()) != 0)
        fail();

    // The signal mask survives exec too; without this the program would start with every signal
    // blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program.c_str(), argv, envp);
    // execve returns only when it has failed.
    fail();
    ::_exit(127);
}
} // namespace

pid_t spawnChild(const SpawnRequest& request)
{
    if (request.arguments.empty())
        throw std::invalid_argument("spawnChild needs a program");
    if (request.fds.size() > 16)
        throw std::invalid_argument("spawnChild maps at most 16 descriptors");

    // Everything is prepared before the fork: the child must not allocate.
    const std::string program = findProgram(request.arguments.front());
    // Copies, because execve takes pointers to non-const characters; they must live until the
    // fork.
    std::vector<std::string> arguments = request.arguments;
    std::vector<std::string> environment = request.environment;
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);

    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0)
        throw std::runtime_error("cannot open /dev/null");
    // Both ends close on exec. The parent must also close its own write end before reading, or
    // read would never see the end of the file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
    {
        ::close(devNull);
        throw std::runtime_error("pipe2 failed");
    }

    // Signals stay blocked across the fork so that no handler of the test process runs in the
    // child before it has reset them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeChild(parent, report[1], devNull, program, argv.data(), envp.data(),
                    request.workingDirectory, request.fds);
    // Kept before the calls below can overwrite errno.
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    ::close(devNull);
    if (pid < 0)
    {
        ::close(report[0]);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(forkError));
    }

    // The report pipe closes on a successful exec; an errno arrives when the start failed.
    int childError = 0;
    ssize_t got;
    do
        got = ::read(report[0], &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Zero bytes mean that exec succeeded. A full int means the child is exiting, so it is reaped
    // here to leave no zombie.
    if (got == static_cast<ssize_t>(sizeof childError))
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        throw std::runtime_error("cannot start " + program + " in " + request.workingDirectory +
                                 ": " + std::strerror(childError));
    }
    return pid;
}

std::vector<std::string> currentEnvironmentWithout(const std::string& dropped)
{
    const std::string prefix = dropped + "=";
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        // The "=" in the prefix keeps longer names: dropping "DISPLAY" leaves "DISPLAY_X=1" in
        // place.
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            result.emplace_back(*entry);
    }
    return result;
}
