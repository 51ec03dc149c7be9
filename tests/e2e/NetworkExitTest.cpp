// How a network side that never plays a match ends: a join refused for a wrong code, a join to a
// port where no host listens and a host that nobody joined exit with their own code when their
// window is closed, and a host whose port is taken exits with another before its window opens.

#include "app/CommandLine.hpp"
#include "e2e/NetworkSides.hpp"
#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::chrono::seconds kLineTimeout{20};
constexpr std::chrono::seconds kExitTimeout{20};

/// A TCP socket bound to a port of 127.0.0.1 that the system picks, listening or not; closed
/// when it goes.
class BoundPort
{
public:
    explicit BoundPort(bool listening)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            (listening && ::listen(fd, 1) != 0) ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        number = ntohs(address.sin_port);
    }
    ~BoundPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
    BoundPort(const BoundPort&) = delete;
    BoundPort& operator=(const BoundPort&) = delete;

    /// 0 when the socket could not be bound.
    int port() const { return number; }

private:
    int fd = -1;
    int number = 0;
};

/// Whether `game` printed, within kLineTimeout, a line starting with `prefix`.
::testing::AssertionResult printsLineStarting(RunningGame& game, const std::string& prefix)
{
    const auto deadline = std::chrono::steady_clock::now() + kLineTimeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (hasLineStarting(game.process().lines(), prefix))
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "no line starting with \"" << prefix << "\"\n"
                                         << game.trace();
}
} // namespace

TEST(NetworkExit, AJoinRefusedOrUnansweredAndAHostNobodyJoinedExitWithTheirCodeWhenClosed)
{
    NetworkSides sides("127.0.0.1", {});
    ASSERT_TRUE(sides.startHost());
    // The wrong code differs from the host's in its first character.
    std::string wrongCode = sides.code();
    wrongCode[0] = wrongCode[0] == '2' ? '3' : '2';
    // A port bound but not listening refuses the connection, and no one else can take it.
    const BoundPort nobodyThere(false);
    ASSERT_NE(nobodyThere.port(), 0);
    const struct
    {
        std::string address;
        std::string code;
        std::string line;
    } joins[] = {
        {sides.joinAddress(), wrongCode, "No match: the host refused: wrong code"},
        {"127.0.0.1:" + std::to_string(nobodyThere.port()), sides.code(),
         "No match: cannot connect to 127.0.0.1:" + std::to_string(nobodyThere.port())},
    };
    for (const auto& join : joins)
    {
        SCOPED_TRACE(join.line);
        RunningGame joiner(sourceDirectory(),
                           {"--mute", "--join", join.address, "--code", join.code});
        ASSERT_TRUE(joiner.startUp());
        ASSERT_TRUE(printsLineStarting(joiner, join.line));
        EXPECT_TRUE(joiner.closeCleanly(kExitNoMatch));
    }
    // The host took no one: its recording is removed, and it ends the same way.
    EXPECT_TRUE(sides.host().closeCleanly(kExitNoMatch));
}

TEST(NetworkExit, AHostOnAPortInUseSaysSoAndExitsWithItsCodeBeforeAnyWindowOpens)
{
    const BoundPort taken(true);
    ASSERT_NE(taken.port(), 0);
    XSession x;
    const std::string port = std::to_string(taken.port());
    GameProcess game(LaunchOptions{gameBinary(),
                                   sourceDirectory(),
                                   x.displayName(),
                                   {"--mute", "--host", "127.0.0.1:" + port}});
    const std::optional<ExitStatus> status = game.waitForExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after " << kExitTimeout.count() << " s";
    EXPECT_TRUE(status->isCleanExit(kExitCannotListen)) << status->describe();
    ASSERT_TRUE(game.waitForOutputEnd(kExitTimeout));
    EXPECT_EQ(game.errorOutput(),
              "velmora: cannot listen on port " + port + ": Address already in use\n");
    EXPECT_EQ(game.lines().back(), "begin program");
}
