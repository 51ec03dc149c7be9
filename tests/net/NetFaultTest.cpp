// The faults a network match meets, one table of them, each put between the two sides by a
// proxy on loopback while bots play both sides: what each side says, and that play goes on with
// the two tables one.

#include "net/JoinCode.hpp"
#include "net/Message.hpp"
#include "net/NetPeer.hpp"
#include "net/SealedFrames.hpp"
#include "net/SessionKey.hpp"
#include "support/TwoSides.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
/// Events of the stream each side plays before the fault, and after play has come back.
constexpr std::size_t kEventsBefore = 240;
constexpr std::size_t kEventsAfter = 240;

/// What the host's lines say when the joiner has come back, and the joiner's.
const std::vector<std::string> kBack = {"Player 2 is back", "Back in the match"};

struct FaultCase
{
    const char* name;
    /// Puts the fault in place.
    std::function<void(TwoSides&, FaultProxy&)> fault;
    /// Pieces of the lines it must print, in any order.
    std::vector<std::string> lines;
    /// Whether the connection is lost and comes back.
    bool lost;
    /// Seconds the lines may take to come.
    double seconds;
    /// What a stranger knocking on the host hears back.
    std::string strangerHears = {};
    /// Whether the joiner came back while the host still held the old connection, and was
    /// refused until the host had seen it go.
    bool refusedMeanwhile = false;
    /// Whether the joiner's attempts went unanswered for a while, some of them perhaps answered
    /// only as it gave them up.
    bool triedMeanwhile = false;
};

void PrintTo(const FaultCase& fault, std::ostream* out)
{
    *out << fault.name;
}

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

class NetFault : public TwoSides, public ::testing::WithParamInterface<FaultCase>
{
public:
    std::string secondCode() const { return code; }
};

const FaultCase kCases[] = {
    {"Delay200ms", [](TwoSides&, FaultProxy& proxy) { proxy.delay(0.2); }, {}, false, 3.0},
    {"OneBytePieces", [](TwoSides&, FaultProxy& proxy) { proxy.cutIntoBytes(); }, {}, false, 3.0},
    {"Stall3s", [](TwoSides&, FaultProxy& proxy) { proxy.stall(3.0); }, {}, false, 4.0},
    {"Stall10s", [](TwoSides&, FaultProxy& proxy) { proxy.stall(10.0); },
     with({"Connection lost: nothing received for 5 s; waiting 60 s for it to come back"}, kBack),
     true, 20.0},
    // The joiner gives up each connect unanswered within a second for a fresh one, so it is back
    // within about a second of the path's return: a connect left to the system's own tries,
    // which come further and further apart, would come through some 6 s after it.
    {"SilentPartition20s", [](TwoSides&, FaultProxy& proxy) { proxy.partition(20.0); },
     with({"Connection lost: nothing received for 5 s; waiting 60 s for it to come back"}, kBack),
     true, 23.0, "", false, true},
    {"CutMidMessage", [](TwoSides&, FaultProxy& proxy) { proxy.cutMidMessage(); },
     with({"Connection lost: the other side closed the connection"}, kBack), true, 10.0},
    // A message changed, dropped or replayed on the path does not open: the connection is lost
    // and the rejoin saves the match.
    {"FlippedByte", [](TwoSides&, FaultProxy& proxy) { proxy.flipByte(); },
     with({std::string("Connection lost: ") + kUnopenedMessage}, kBack), true, 10.0},
    {"DroppedMessage", [](TwoSides&, FaultProxy& proxy) { proxy.dropMessage(); },
     with({std::string("Connection lost: ") + kUnopenedMessage}, kBack), true, 10.0},
    {"ReplayedMessage", [](TwoSides&, FaultProxy& proxy) { proxy.replayMessage(); },
     with({std::string("Connection lost: ") + kUnopenedMessage}, kBack), true, 10.0},
    {"JoinerBackBeforeTheHostSawItGo", [](TwoSides&, FaultProxy& proxy) { proxy.dropJoinerEnd(); },
     with({"Connection lost: the other side closed the connection",
           "Refused a player: a match is on", "Connection lost: nothing received for 5 s"},
          kBack),
     true, kSilenceSeconds + 10.0, "", true},
    {"StrangerMidMatch",
     [](TwoSides& sides, FaultProxy& proxy)
     { proxy.knock(static_cast<NetFault&>(sides).secondCode()); },
     {"Refused a player: a match is on"},
     false,
     5.0,
     "refuse a match is already on\n"},
    {"FiveWrongCodes",
     [](TwoSides&, FaultProxy& proxy)
     {
         for (int i = 0; i < kMostWrongCodes; ++i)
             proxy.knock("222222222");
     },
     {"Refused a player: wrong code (1 of 5)", "Refused a player: wrong code (5 of 5)",
      "5 wrong codes: no longer accepting players"},
     false,
     5.0,
     "not opened\nnot opened\nnot opened\nnot opened\nnot opened\n"},
};
} // namespace

TEST_P(NetFault, IsSaidAndPlayGoesOnWithTheTwoTablesOne)
{
    const FaultCase& fault = GetParam();
    startHost();
    startProxy();
    startJoiner(proxy->port());
    ASSERT_TRUE(runUntil(
        [this]
        {
            return host->source().playedLength() > kEventsBefore &&
                   joiner->source().playedLength() > kEventsBefore;
        },
        30.0));

    fault.fault(*this, *proxy);
    const bool said = runUntil(
        [this, &fault]
        {
            for (const std::string& line : fault.lines)
            {
                if (!printed(line))
                    return false;
            }
            return true;
        },
        fault.seconds);
    for (const std::string& line : fault.lines)
        EXPECT_TRUE(printed(line)) << line;
    ASSERT_TRUE(said);

    const std::size_t resumed = host->source().streamLength();
    ASSERT_TRUE(runUntil(
        [this, resumed]
        {
            return host->source().playedLength() > resumed + kEventsAfter &&
                   joiner->source().playedLength() > resumed + kEventsAfter;
        },
        30.0));
    EXPECT_GT(expectSameTablesFrom(0), 1);
    EXPECT_EQ(printed("Connection lost"), fault.lost);
    if (fault.refusedMeanwhile)
        EXPECT_GT(proxy->connections(), 2);
    else if (fault.triedMeanwhile)
        EXPECT_GE(proxy->connections(), 2);
    else
        EXPECT_EQ(proxy->connections(), fault.lost ? 2 : 1);
    EXPECT_FALSE(printed("Match abandoned"));
    EXPECT_FALSE(printed("The tables differed"));
    EXPECT_TRUE(host->rebuilds().empty());
    EXPECT_EQ(proxy->strangerHeard(), fault.strangerHears);
}

INSTANTIATE_TEST_SUITE_P(Faults, NetFault, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info)
                         { return std::string(info.param.name); });

namespace
{
class PathRecord : public TwoSides
{
};
} // namespace

TEST_F(PathRecord, HoldsTheSaltButNoneOfTheMatchsTextEitherWayAndARejoinHasNewValues)
{
    startHost();
    startProxy();
    startJoiner(proxy->port());
    ASSERT_TRUE(runUntil(
        [this]
        {
            return host->source().playedLength() > kEventsBefore &&
                   joiner->source().playedLength() > kEventsBefore;
        },
        30.0));
    const std::string& record = proxy->recorded();
    EXPECT_NE(record.find("salt " + std::to_string(kProtocolVersion) + " "), std::string::npos)
        << "the host's opening, in the clear";
    for (const std::string& plain :
         {std::string("update "), std::string("visit "), std::string("welcome "),
          std::string("Player 1"), std::string("Player 2"), std::string("velmora-replay"), code,
          shownJoinCode(code)})
        EXPECT_EQ(record.find(plain), std::string::npos) << plain;

    // A rejoin opens with new random values on both sides, under the match's one salt.
    proxy->cutMidMessage();
    ASSERT_TRUE(runUntil([this] { return printed(kBack[0]) && printed(kBack[1]); }, 10.0));
    const auto openings = [](const std::string& bytes, const std::string& start)
    {
        std::vector<std::string> lines;
        for (std::size_t at = bytes.find(start); at != std::string::npos;
             at = bytes.find(start, at + 1))
            lines.push_back(bytes.substr(at, bytes.find('\n', at) - at));
        return lines;
    };
    const std::vector<std::string> hosts = openings(proxy->recordedFrom(false), "salt ");
    const std::vector<std::string> joiners = openings(proxy->recordedFrom(true), "hello ");
    ASSERT_EQ(hosts.size(), 2u);
    ASSERT_EQ(joiners.size(), 2u);
    const std::size_t saltEnd = std::string("salt 2 ").size() + 2 * kSaltBytes;
    EXPECT_EQ(hosts[0].substr(0, saltEnd), hosts[1].substr(0, saltEnd)) << "one salt";
    EXPECT_NE(hosts[0].substr(saltEnd), hosts[1].substr(saltEnd)) << "the host's new value";
    EXPECT_NE(joiners[0], joiners[1]) << "the joiner's new value";
}
