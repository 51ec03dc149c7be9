// Two sides of a network match in this process, each with its own game, over real loopback
// sockets: a difference forced between their tables is found and repaired, a joiner that is
// gone mid-visit comes back with nothing lost, an abandoned match takes no one back, and a host
// that never answers is said within the handshake's deadline.

#include "net/NetMatch.hpp"

#include "game/GameManager.hpp"
#include "net/Handshake.hpp"
#include "support/TwoSides.hpp"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <asio.hpp>
#include <string>

TEST_F(TwoSides, ATableNudgedOnOneSideIsRebuiltOnBothFromTheTableOfTheSideWhoseVisitItWas)
{
    startHost();
    startJoiner(host->port());
    // Visit 1 is the host's: once its break has been played on the joiner's side, a ball there
    // is pushed, as a physics that differed would.
    ASSERT_TRUE(runUntil([this] { return joiner->game().shotsFired() == 1; }, 30.0));
    ASSERT_EQ(joiner->source().match()->visitNumber(), 1);
    b2Body* pushed = joiner->game().balls().front().body;
    pushed->ApplyLinearImpulseToCenter(b2Vec2(0.2f * pushed->GetMass(), 0.0f), true);

    ASSERT_TRUE(runUntil(
        [this]
        {
            // Each side says so, in the same words: the table of the side whose visit it was.
            return timesPrinted("The tables differed after visit 1: both rebuilt from Player "
                                "1's table") == 2 &&
                   !host->rebuilds().empty() && !joiner->rebuilds().empty();
        },
        30.0));
    const std::size_t rebuilt = host->rebuilds().front();
    EXPECT_EQ(joiner->rebuilds().front(), rebuilt)
        << "both rebuild at the same point of the stream";
    EXPECT_EQ(sameTablesAt(rebuilt - 1), std::optional<bool>(false))
        << "the nudge made the tables differ";
    EXPECT_EQ(sameTablesAt(rebuilt), std::optional<bool>(true)) << "both rebuilt from one table";

    // Play goes on, and the tables stay one through the end of the next visit.
    ASSERT_TRUE(runUntil([this] { return bothInVisit(3); }, 40.0));
    EXPECT_GT(expectSameTablesFrom(rebuilt), 1);
    EXPECT_EQ(host->rebuilds().size(), 1u);
    EXPECT_EQ(joiner->rebuilds().size(), 1u);
}

TEST_F(TwoSides, AJoinerGoneMidVisitAndStartedAgainWithTheSameCodeCatchesUpWithNothingLost)
{
    startHost();
    startJoiner(host->port());
    // Gone in the middle of its own visit, its shot rolling.
    ASSERT_TRUE(runUntil(
        [this]
        {
            const Match* match = joiner->source().match();
            return match && match->sideToPlay() == Side::Second;
        },
        40.0));
    const int shots = joiner->game().shotsFired();
    ASSERT_TRUE(runUntil([this, shots] { return joiner->game().shotsFired() > shots; }, 30.0));
    const std::size_t held = host->source().streamLength();
    joiner.reset();
    ASSERT_TRUE(runUntil([this] { return printed("Connection lost: "); }, 10.0));

    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return printed("Player 2 is back"); }, 10.0));
    // It replays what was played before it went, and play goes on past it.
    ASSERT_TRUE(runUntil(
        [this, held]
        {
            return joiner->source().playedLength() > held + 300 &&
                   host->source().playedLength() > held + 300;
        },
        40.0));
    EXPECT_GT(expectSameTablesFrom(0), 1);
    EXPECT_TRUE(host->rebuilds().empty());
    EXPECT_FALSE(printed("The tables differed"));
}

TEST_F(TwoSides,
       AnAbandonedMatchTakesNoOneBackNeitherTheJoinersAttemptUnderWayNorAJoinerStartedAgain)
{
    // The joiner gives up long before the host does: its attempt to come back, stalled after its
    // hello, is still waiting for the welcome when its match ends.
    constexpr double kJoinerRejoinSeconds = 2.0;
    constexpr double kHostRejoinSeconds = 8.0;
    startHost(kHostRejoinSeconds);
    startProxy();
    startJoiner(proxy->port(), kJoinerRejoinSeconds);
    ASSERT_TRUE(runUntil([this] { return host->source().playedLength() > 120; }, 30.0));
    proxy->stall(60.0);
    ASSERT_TRUE(runUntil(
        [this]
        {
            return printed("Match abandoned: the other side did not come back "
                           "within 2 s");
        },
        kSilenceSeconds + kJoinerRejoinSeconds + 5.0));
    ASSERT_EQ(proxy->connections(), 2) << "the joiner's attempt was under way";

    // The stall ends while the host still waits, the joiner's hello held in it: it would be
    // welcomed. The stall ends after the joiner's next pass, in which it can drop its attempt,
    // and the proxy's, in which it sees that close.
    joiner->pass();
    proxy->poll();
    proxy->stall(0.0);
    ASSERT_TRUE(runUntil(
        [this]
        {
            return printed("Match abandoned: the other side did not come back "
                           "within 8 s");
        },
        kHostRejoinSeconds + 5.0));
    EXPECT_FALSE(printed("Player 2 is back"));
    EXPECT_FALSE(printed("Back in the match"));

    // A joiner started again by hand is told the match is over, in one line on each side.
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return printed("No match: "); }, 5.0));
    EXPECT_TRUE(printed("Refused a player: the match is over"));
    EXPECT_TRUE(printed("No match: the host refused: the match is over"));
    EXPECT_FALSE(printed("Player 2 is back"));
    EXPECT_EQ(timesPrinted("Joined Player 1's match"), 1u) << "only the first joiner joined";
}

TEST_F(TwoSides, AJoinerOfAHostAddressThatNeverAnswersSaysSoWithinTheHandshakeDeadline)
{
    // A listening socket that never accepts, its queue of one connection full: the system drops
    // every further SYN without an answer, as a host address on a silent network does.
    asio::io_context io;
    asio::ip::tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    silent.listen(0);
    asio::ip::tcp::socket filler(io);
    filler.connect(silent.local_endpoint());
    const std::string port = std::to_string(silent.local_endpoint().port());

    startJoiner(silent.local_endpoint().port());
    ASSERT_TRUE(runUntil([this] { return printed("No match: "); }, kHandshakeSeconds + 3.0));
    EXPECT_TRUE(printed("No match: no answer from 127.0.0.1:" + port + " within 10 s"));
    EXPECT_FALSE(printed("Joined"));
}
