#pragma once

#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// What each side's game is started through, such as {"ip", "netns", "exec", NAME}, so that
/// it runs in a network namespace; empty starts it directly.
struct SideLaunchers
{
    std::vector<std::string> host;
    std::vector<std::string> joiner;
};

/// The two sides of a network match on loopback: a host and a joiner, each the real game on an
/// X server of its own, both recording into a scratch folder. The host listens on a port the
/// system picks; the joiner is started with the port and code the host prints.
class NetworkSides
{
public:
    /// `address` is the loopback address to play over, "127.0.0.1" or "::1", or the host's
    /// address in its namespace when `launchers` start the sides in namespaces; `options` go to
    /// both sides (such as "--demo").
    NetworkSides(std::string address, std::vector<std::string> options,
                 SideLaunchers launchers = {});

    /// From now on the host also waits at the transit relay `relay` (HOST:PORT), and the joiner is
    /// given only the relay and the code, no address of the host.
    void meetAtRelay(std::string relay) { relayAddress = std::move(relay); }

    /// Starts the host, reads its port and code, and starts the joiner with them.
    ::testing::AssertionResult startBoth();
    /// Starts the host alone; the joiner comes with startJoiner().
    ::testing::AssertionResult startHost();
    /// Starts a joiner (again) with the host's port and code, recording into `recording`.
    ::testing::AssertionResult startJoiner(const std::string& recording);
    /// Waits until both sides have printed a line starting with `prefix`.
    ::testing::AssertionResult waitForBoth(const std::string& prefix, std::chrono::seconds timeout);
    /// Closes both windows and expects both games to end cleanly.
    ::testing::AssertionResult closeBoth();

    RunningGame& host() { return *hostGame; }
    RunningGame& joiner() { return *joinerGame; }
    /// Drops the joiner: its game is killed, as a crash would.
    void killJoiner() { joinerGame.reset(); }
    const std::string& code() const { return joinCode; }
    int port() const { return hostPort; }
    /// The address the joiner joins: the loopback address, bracketed for IPv6, and the port.
    std::string joinAddress() const;

    std::string hostRecording() const { return scratch.path("host.rec"); }
    std::string joinerRecording() const { return scratch.path("joiner.rec"); }
    std::string scratchPath(const std::string& name) const { return scratch.path(name); }

private:
    std::string address;
    std::vector<std::string> options;
    SideLaunchers launchers;
    TemporaryDirectory scratch;
    std::unique_ptr<RunningGame> hostGame;
    std::unique_ptr<RunningGame> joinerGame;
    int hostPort = 0;
    std::string joinCode;
    /// The relay both sides meet at; empty for none.
    std::string relayAddress;
};

/// The game with `arguments`, not yet started, run through `launcher` (see SideLaunchers).
std::unique_ptr<RunningGame> launchedGame(const std::vector<std::string>& launcher,
                                          std::vector<std::string> arguments);

/// The lines of a file, the first (a recording's header) included.
std::vector<std::string> readLines(const std::string& path);
/// The words of `line`, split at single spaces.
std::vector<std::string> splitWords(const std::string& line);
/// The lines of a match among a game's output: those that start or end a visit.
std::vector<std::string> matchLines(const std::vector<std::string>& lines);
/// Whether `lines` holds one starting with `prefix`.
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& prefix);
/// What the game prints replaying `recording` in its window, until it prints a line starting
/// with `untilPrefix` or `timeout` passes.
std::vector<std::string> replayLines(const std::string& recording, const std::string& untilPrefix,
                                     std::chrono::seconds timeout);
