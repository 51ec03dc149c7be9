// Two sides of a network match in this process, each with its own game, over real loopback
// sockets: a difference forced between their tables is found and repaired, a joiner that is
// gone mid-visit comes back with nothing lost, one that comes back under another name is turned
// away so that both sides name it alike, an abandoned match takes no one back, and a host that
// never answers is said within the handshake's deadline; a match that ends says so on a line that
// fits the window, and a watching side at half the frame rate stays a buffer behind.

#include "net/NetMatch.hpp"

#include "game/GameManager.hpp"
#include "game/TableLayout.hpp"
#include "net/Handshake.hpp"
#include "support/TwoSides.hpp"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

TEST_F(TwoSides, AJoinerStartedAgainUnderAnotherNameIsRefusedAndTheOldNameIsTakenBack)
{
    startHost();
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return joiner->source().hasBegun(); }, 20.0));
    joiner.reset();
    ASSERT_TRUE(runUntil([this] { return printed("Connection lost: "); }, 10.0));

    NetSettings renamed = joinerSettings(host->port(), code);
    renamed.name = "Bob";
    joiner = std::make_unique<NetSide>(renamed);
    ASSERT_TRUE(runUntil([this] { return printed("No match: "); }, 10.0));
    EXPECT_TRUE(printed("Refused a player: the name Bob, where Player 2 began the match"));
    EXPECT_TRUE(printed("No match: the host refused: the match's joiner is Player 2"));
    EXPECT_FALSE(joiner->source().hasBegun());
    EXPECT_FALSE(printed("is back"));

    // Under the name it began with, it is taken back, and both sides name the two alike.
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return joiner->source().hasBegun(); }, 10.0));
    EXPECT_TRUE(printed("Player 2 is back"));
    const std::array<std::string, 2> both{"Player 1", "Player 2"};
    EXPECT_EQ(host->source().names(), both);
    EXPECT_EQ(joiner->source().names(), both);
}

namespace
{
/// Whether `line`, shown as the status line of `game`, lies inside the window's view.
bool fitsTheWindow(GameManager& game, const std::string& line)
{
    game.setStatusLine(line);
    const sf::FloatRect text = game.hud().statusText().getGlobalBounds();
    const sf::FloatRect view(-layout::kViewWidth / 2.0f, -layout::kViewHeight / 2.0f,
                             layout::kViewWidth, layout::kViewHeight);
    return view.contains(text.left, text.top) &&
           view.contains(text.left + text.width, text.top + text.height);
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

TEST_F(TwoSides, AWaitingHostShowsItsCodeAndHowToCopyItsInviteOnLinesThatFitTheWindow)
{
    startHost();
    EXPECT_EQ(host->source().invite(), "velmora:join?code=" + shownJoinCode(code) +
                                           "&a=127.0.0.1:" + std::to_string(host->port()));
    const std::string waiting = host->source().statusLine();
    EXPECT_EQ(waiting, waitingForPlayerText(host->port(), code) +
                           "\nCtrl+C copies the invite link to send a friend");
    EXPECT_TRUE(fitsTheWindow(host->game(), waiting)) << waiting;
    // Once the friend has joined, the status is the match's again.
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return host->source().hasBegun(); }, 10.0));
    EXPECT_EQ(host->source().statusLine().find("Ctrl+C"), std::string::npos);
}

TEST_F(TwoSides, AnEndedMatchSaysNoTurnAndWhyOnALineThatFitsTheWindow)
{
    startHost();
    // Refused before the match for a version as long as a version can be: the console has all
    // of it, the window as much as fits.
    NetSettings other = joinerSettings(host->port(), code);
    other.version = "0123456789abcdef0123456789abcdef";
    joiner = std::make_unique<NetSide>(other);
    ASSERT_TRUE(runUntil([this] { return printed("No match: "); }, 10.0));
    EXPECT_TRUE(printed("No match: the host refused: different game version " + other.version +
                        " against ours, "));
    const std::string refused = joiner->source().statusLine();
    EXPECT_EQ(refused.rfind("over: the host refused: different game version 0123", 0), 0u)
        << refused;
    EXPECT_TRUE(fitsTheWindow(joiner->game(), refused)) << refused;

    // Abandoned in the middle of a match: no turn, and why on a line of its own.
    startJoiner(host->port());
    ASSERT_TRUE(runUntil([this] { return joiner->source().hasBegun(); }, 20.0));
    host.reset();
    ASSERT_TRUE(runUntil([this] { return printed("Match abandoned: the host has gone"); }, 10.0));
    const std::string abandoned = joiner->source().statusLine();
    EXPECT_EQ(abandoned.rfind("Player 1 ", 0), 0u) << abandoned;
    EXPECT_TRUE(endsWith(abandoned, " - match abandoned\n[over: the host has gone]")) << abandoned;
    for (const char* turn : {"your turn", "to play", "thinking"})
        EXPECT_EQ(abandoned.find(turn), std::string::npos) << abandoned;
    EXPECT_TRUE(fitsTheWindow(joiner->game(), abandoned)) << abandoned;
}

TEST_F(TwoSides, AWatchingSideAtHalfTheFrameRatePlaysEveryUpdateDueAndStaysABufferBehind)
{
    // At the clock's pace, so that the host's updates come as fast as the joiner's pace plays
    // them.
    startHost(1.0);
    startJoiner(host->port(), 1.0);
    // Visit 1 is the host's break: the joiner watches it, passing only every other update of the
    // host's, as a slower machine would. Played one a pass, it would fall behind by a frame's
    // worth of updates each frame until it caught up at once, past kCatchUpUpdates waiting.
    constexpr std::size_t kWatched = 240;
    constexpr auto kFrame = std::chrono::duration<double>(2.0 * kUpdateInterval);
    const auto start = std::chrono::steady_clock::now();
    auto lastPass = start;
    std::size_t mostWaiting = 0;
    while (host->source().streamLength() < kWatched &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(40))
    {
        host->pass();
        if (std::chrono::steady_clock::now() - lastPass >= kFrame)
        {
            lastPass = std::chrono::steady_clock::now();
            joiner->pass();
            const NetMatch& watching = joiner->source();
            mostWaiting = std::max(mostWaiting, watching.streamLength() - watching.playedLength());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(host->source().streamLength(), kWatched);
    ASSERT_EQ(host->source().match()->visitNumber(), 1) << "the joiner watched all along";
    // A tenth of a second in hand, up to kBehindSeconds when the network was uneven, and a frame:
    // far fewer than a catch-up's worth, with room for a slow machine's hiccup.
    EXPECT_LT(mostWaiting, 40u);
    EXPECT_GT(joiner->source().playedLength(), kWatched - 40);
}

TEST_F(TwoSides,
       AnAbandonedMatchTakesNoOneBackNeitherTheJoinersAttemptUnderWayNorAJoinerStartedAgain)
{
    // The joiner gives up long before the host does: its attempt to come back, stalled after its
    // hello, is still waiting for the welcome when its match ends.
    constexpr double kJoinerRejoinSeconds = 2.0;
    constexpr double kHostRejoinSeconds = 8.0;
    startHost(NetSide::kTestSpeed, kHostRejoinSeconds);
    startProxy();
    startJoiner(proxy->port(), NetSide::kTestSpeed, kJoinerRejoinSeconds);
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
