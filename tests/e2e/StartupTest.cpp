#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr std::chrono::seconds kExitTimeout{10};
} // namespace

TEST(StartUp, PrintsItsProgressInOrderAndEndsWithCodeZeroOnACloseRequest)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());

    // Let it render and update for a while: start-up output must be complete and alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(StartUp, WithoutADisplayReportsItAndExitsWithCodeOne)
{
    GameProcess game(LaunchOptions{gameBinary(), sourceDirectory(), std::nullopt});

    const std::optional<ExitStatus> status = game.waitForExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "still running after " << kExitTimeout.count() << " s";
    EXPECT_TRUE(status->isCleanExit(1)) << status->describe();
    EXPECT_FALSE(status->coreDumped);

    // The reader may still be draining the pipe when the exit is seen.
    EXPECT_TRUE(game.waitForLine("No display could be opened: DISPLAY must name a running X server",
                                 kExitTimeout));
    const std::vector<std::string> expected = {
        "begin program", "No display could be opened: DISPLAY must name a running X server"};
    EXPECT_EQ(game.lines(), expected) << "stderr:\n" << game.errorOutput();
}

TEST(StartUp, OpensItsWindowOnAServerThatResetsWhenItsLastClientLeaves)
{
    // The game's own display check is then the server's first client; had it left before the
    // window library connected, the server could be resetting just then and the library would
    // abort. How wide that race is depends on the machine's load, so several fresh servers are
    // tried; the test mostly guards the plain start on such a server.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        SCOPED_TRACE(::testing::Message() << "attempt " << attempt);
        IdleXServer server;
        GameProcess game(LaunchOptions{gameBinary(), sourceDirectory(), server.displayName()});
        ASSERT_TRUE(game.waitForLine("done balls, gameworld created", kExitTimeout))
            << "stderr:\n"
            << game.errorOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(game.isRunning()) << "stderr:\n" << game.errorOutput();
    }
}
