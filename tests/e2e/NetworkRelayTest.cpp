// Two real games that meet at a real transit relay on loopback: the friend is given only the
// relay and the code, no address of the host, and both begin the match; the host's invite names
// the relay. The relay passes on sealed messages only, and both recordings of the first visit
// hold the same updates.

#include "e2e/NetworkSides.hpp"
#include "net/NetAddress.hpp"
#include "support/TransitRelay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
/// Both games start up, derive the relay's token and meet there: seconds, on a loaded machine.
constexpr std::chrono::seconds kMeetTimeout{60};
/// The bots plan and shoot: a visit can take a minute on a loaded machine.
constexpr std::chrono::seconds kVisitTimeout{100};
} // namespace

TEST(NetworkRelay, AFriendGivenOnlyTheRelayAndTheCodeJoinsAndBothBeginTheMatch)
{
    std::unique_ptr<TransitRelay> relay;
    try
    {
        relay = std::make_unique<TransitRelay>();
    }
    catch (const std::exception& problem)
    {
        FAIL() << problem.what();
    }
    NetworkSides sides("127.0.0.1", {"--demo"});
    sides.meetAtRelay(shownNetAddress(relay->address()));
    ASSERT_TRUE(sides.startBoth());
    ASSERT_TRUE(sides.waitForBoth("Visit 1: ", kMeetTimeout));
    // The first visit played through the relay, on both sides.
    ASSERT_TRUE(sides.waitForBoth("Visit 2: ", kVisitTimeout));
    EXPECT_TRUE(hasLineStarting(sides.host().process().lines(), "Player 2 joined the match"));
    EXPECT_TRUE(hasLineStarting(sides.joiner().process().lines(), "Joined Player 1's match"));
    EXPECT_FALSE(hasLineStarting(sides.host().process().lines(), "Cannot use the relay"));
    const std::vector<std::string> lines = sides.host().process().lines();
    const std::string relayed = "&relay=" + shownNetAddress(relay->address());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&relayed](const std::string& line)
                            {
                                return line.rfind("Invite: ", 0) == 0 &&
                                       line.size() > relayed.size() &&
                                       line.compare(line.size() - relayed.size(), relayed.size(),
                                                    relayed) == 0;
                            }))
        << "the host's invite ends with its relay";
    ASSERT_TRUE(sides.closeBoth());

    const std::vector<std::string> hostUpdates = readLines(sides.hostRecording());
    const std::vector<std::string> joinerUpdates = readLines(sides.joinerRecording());
    ASSERT_GT(joinerUpdates.size(), 60u);
    // Version 3 once a bot's dragged aim is among the updates, 2 while none is.
    EXPECT_TRUE(
        hostUpdates.front() == "velmora-replay 2 network rules race names 8 Player 1 8 Player 2" ||
        hostUpdates.front() == "velmora-replay 3 network rules race names 8 Player 1 8 Player 2")
        << hostUpdates.front();
    const std::size_t shared = std::min(hostUpdates.size(), joinerUpdates.size());
    EXPECT_EQ(std::vector<std::string>(hostUpdates.begin(), hostUpdates.begin() + shared),
              std::vector<std::string>(joinerUpdates.begin(), joinerUpdates.begin() + shared));
}
