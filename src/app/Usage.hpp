#pragma once

#include "app/CommandLine.hpp"

#include <optional>
#include <string>

/// The help text printed by `--help` and after a refused command line.
std::string usage();

/// Answers a command line that asks for no game: the help, the version or a refusal, printed on
/// standard output or standard error. Returns the exit code, or nothing when the game is to be
/// played.
std::optional<int> answerWithoutPlaying(const CommandLine& commandLine);
