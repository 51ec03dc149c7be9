#pragma once

#include "net/NetPeer.hpp"

#include <cstdint>
#include <memory>
#include <string>

struct CommandLine;

/// Whether the command line asks for a match over the network (`--host` or `--join`).
bool playsOverNetwork(const CommandLine& commandLine);

/// The network side `commandLine` asks for, started: a host listening, having printed its port
/// and code, or a joiner resolving the host's address. Null, after one line on standard error,
/// when it cannot start (the port is taken, the address cannot be listened on).
std::unique_ptr<NetPeer> openNetwork(const CommandLine& commandLine,
                                     const std::string& dataDirectory);

/// A hash of the table after a built-in run of updates with a hard break, the cube driven into
/// the balls and the mechanisms moving: two builds whose physics differ in any way differ here,
/// and refuse to play each other.
std::uint64_t physicsFingerprint(const std::string& dataDirectory);
