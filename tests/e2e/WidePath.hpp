#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

/// What a wide-area path does to every frame, the same both ways.
struct PathFaults
{
    int delayMilliseconds = 0;
    /// The delay varies by up to this much either side of delayMilliseconds.
    int jitterMilliseconds = 0;
    int lossPercent = 0;
};

/// A wide-area path between two network namespaces of its own, a host's and a joiner's. Their
/// links meet in a third namespace, the wire's, through two bridges joined by a hub and a
/// wirefilter that delays and drops frames. An nftables table there cuts the path silently.
/// Everything it makes is named with the prefix "vmwan-" and the test process's id, so that
/// paths of tests run side by side never meet; setUp() first removes what a run that died left
/// behind, and the destructor removes it all again.
class WidePath
{
public:
    /// The host's address, the joiner's, and one beside them that nothing ever answers; the
    /// two sides have an IPv6 address each as well.
    static constexpr char kHostAddress[] = "198.18.0.1";
    static constexpr char kJoinerAddress[] = "198.18.0.2";
    static constexpr char kSilentAddress[] = "198.18.0.9";
    static constexpr char kHostAddress6[] = "fd00:5e::1";
    static constexpr char kJoinerAddress6[] = "fd00:5e::2";

    /// Nothing is made until setUp().
    explicit WidePath(PathFaults faults);
    ~WidePath();
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;

    /// Makes the namespaces and the path, and waits until a ping crosses it. Fails, naming what
    /// is missing, when this process is not root or cannot make namespaces.
    ::testing::AssertionResult setUp();
    /// Drops every IPv4 packet both ways without a word to either side, and lets them through
    /// again; ARP (and IPv6) still passes, as through a router whose far side went dark.
    ::testing::AssertionResult cut();
    ::testing::AssertionResult mend();
    /// The mean round trip from the joiner to the host over `count` pings, milliseconds;
    /// nothing when no ping came back.
    std::optional<double> roundTripMilliseconds(int count);

    /// What to start a command with to run it in the host's or the joiner's namespace.
    std::vector<std::string> hostPrefix() const;
    std::vector<std::string> joinerPrefix() const;

    /// The wire's own logs (the hub's and the wirefilter's), for assertion messages.
    std::string wireLogs() const;

private:
    void removeAll();

    PathFaults faults;
    /// "vmwan-PID", and the names made from it.
    std::string tag;
    std::string hostSpace;
    std::string joinerSpace;
    std::string wireSpace;
    std::string wireDirectory;
    bool made = false;
};
