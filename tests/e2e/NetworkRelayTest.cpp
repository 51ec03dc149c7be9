// Two real games that meet at a real transit relay on loopback: the friend is given only the
// relay and the code, no address of the host, and both begin the match.

#include "e2e/NetworkSides.hpp"
#include "net/NetAddress.hpp"
#include "support/TransitRelay.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
/// Both games start up, derive the relay's token and meet there: seconds, on a loaded machine.
constexpr std::chrono::seconds kMeetTimeout{60};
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
    EXPECT_TRUE(hasLineStarting(sides.host().process().lines(), "Player 2 joined the match"));
    EXPECT_TRUE(hasLineStarting(sides.joiner().process().lines(), "Joined Player 1's match"));
    EXPECT_FALSE(hasLineStarting(sides.host().process().lines(), "Cannot use the relay"));
    ASSERT_TRUE(sides.closeBoth());
}
