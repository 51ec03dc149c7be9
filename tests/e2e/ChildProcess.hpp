#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

/// What to start and how: the child's standard input is /dev/null unless `fds` maps something
/// onto descriptor 0.
struct SpawnRequest
{
    /// argv[0] is the program; a name without a slash is looked up in PATH.
    std::vector<std::string> arguments;
    /// "NAME=value" entries, the child's whole environment.
    std::vector<std::string> environment;
    std::string workingDirectory = ".";
    /// (descriptor in this process, descriptor number in the child) pairs.
    std::vector<std::pair<int, int>> fds;
};

/// Forks and executes the request. The child gets SIGKILL when the test process dies, so a test
/// killed by its timeout leaves no game or X server behind. Throws std::runtime_error when the
/// program cannot be started.
pid_t spawnChild(const SpawnRequest& request);

/// This process's environment as "NAME=value" entries, without the variable `dropped`.
std::vector<std::string> currentEnvironmentWithout(const std::string& dropped);
