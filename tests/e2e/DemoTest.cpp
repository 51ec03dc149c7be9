#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

/// The bot breaks and plays on; the first pot mostly comes within half a minute.
constexpr seconds kFirstPotTimeout{90};

/// Whether a numbered ball has gone down: its own line, "pocketed " and its number.
bool aBallWasPocketed(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.rfind("pocketed ", 0) == 0; });
}
} // namespace

TEST(Demo, TheBotChargesShotsAndPocketsBallsWithNoKeyPressedAndACloseEndsItWithZero)
{
    RunningGame game(sourceDirectory(), {"--demo"});
    ASSERT_TRUE(game.startUp());

    const auto deadline = std::chrono::steady_clock::now() + kFirstPotTimeout;
    while (!aBallWasPocketed(game.process().lines()) && std::chrono::steady_clock::now() < deadline)
    {
        ASSERT_TRUE(game.process().isRunning()) << game.trace();
        std::this_thread::sleep_for(milliseconds(200));
    }
    const std::vector<std::string> lines = game.process().lines();
    EXPECT_TRUE(aBallWasPocketed(lines)) << game.trace();
    // The bot charges through the same call as Space does, a hundredth per update.
    const auto charging = std::find(lines.begin(), lines.end(), "Charging... 0.01");
    ASSERT_NE(charging, lines.end()) << game.trace();
    EXPECT_EQ(*(charging + 1), "Charging... 0.02") << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}
