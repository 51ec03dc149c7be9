/*
 * Runs a transit relay as a child process on a loopback port for as long as its object lives. The
 * constructor looks for the program on PATH, then passes a free port to startOn, which forks,
 * executes the relay and polls until the child exits, the port listens or time runs out. The
 * child's pid is kept while there is a process to stop and reap, and set to -1 once it is reaped,
 * so a repeated stop returns at once.
 */
#include "support/TransitRelay.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr char kTwistd[] = "twistd3";
/// Ports tried, should another program take the free one first.
constexpr int kTries = 3;
/// Seconds a stopped relay has to go before it is killed.
constexpr double kStopSeconds = 5.0;

using Clock = std::chrono::steady_clock;

double secondsFrom(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Whether `name` is an executable file in a folder of PATH.
bool onPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

/// Whether the system lists 127.0.0.1:`port` as a listening TCP socket (what `ss -ltn` reads).
bool listensOn(std::uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", static_cast<unsigned>(port));
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is TCP_LISTEN; a mere connection from the same local port has another state and
        // does not count.
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}
} // namespace

std::uint16_t freeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    // The port is still 0 at the bind, which makes the system pick a free one; getsockname then
    // tells which.
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    // Closing gives the port up for the relay to bind, so another program can take it in between.
    if (probe >= 0)
        close(probe);
    if (port == 0)
        throw std::runtime_error("no free port on 127.0.0.1");
    return port;
}

TransitRelay::TransitRelay()
{
    if (!onPath(kTwistd))
        throw std::runtime_error(std::string(kTwistd) +
                                 " is missing: install magic-wormhole-transit-relay "
                                 "(tools/setup.sh lists it) to run the relay's tests");
    for (int tries = 0; tries < kTries; ++tries)
        if (startOn(freeLoopbackPort()))
            return;
    // No destructor runs after a throw here, but each failed startOn has already reaped its child.
    throw std::runtime_error("the transit relay (" + std::string(kTwistd) +
                             " -n transitrelay) did not listen on 127.0.0.1 within " +
                             std::to_string(static_cast<int>(kReadySeconds)) + " s");
}

TransitRelay::~TransitRelay()
{
    stop();
}

bool TransitRelay::startOn(std::uint16_t port)
{
    const std::string endpoint = "--port=tcp:" + std::to_string(port) + ":interface=127.0.0.1";
    const pid_t parent = getpid();
    child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start the transit relay: fork failed");
    if (child == 0)
    {
        // Gone with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no signal; the changed parent pid
        // reveals it.
        if (getppid() != parent)
            _exit(1);
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // No pid file: tests run side by side in one folder.
        execlp(kTwistd, kTwistd, "-n", "--pidfile=", "transitrelay", endpoint.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers copied
        // from the test.
        _exit(127);
    }
    const Clock::time_point start = Clock::now();
    while (secondsFrom(start) < kReadySeconds)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            // It went, as when the port was taken meanwhile.
            child = -1;
            return false;
        }
        if (listensOn(port))
        {
            listening = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reaps the silent child before another try overwrites its pid.
    stop();
    return false;
}

void TransitRelay::stop()
{
    // kill treats 0 and -1 as whole groups of processes, so neither may reach it.
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    const Clock::time_point start = Clock::now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (secondsFrom(start) > kStopSeconds)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    child = -1;
}
