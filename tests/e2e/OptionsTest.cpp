#include "app/CommandLine.hpp"
#include "app/Usage.hpp"
#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
constexpr std::chrono::seconds kExitTimeout{10};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Waits for the game to end; fails the test if it does not.
std::optional<ExitStatus> runToTheEnd(GameProcess& game)
{
    std::optional<ExitStatus> status = game.waitForExit(kExitTimeout);
    EXPECT_TRUE(status.has_value()) << "still running after " << kExitTimeout.count() << " s";
    return status;
}
} // namespace

TEST(Options, HelpAndVersionAnswerOnStandardOutputWithoutADisplay)
{
    const struct
    {
        const char* option;
        std::string output;
    } cases[] = {
        {"--help", usage()},
        {"--version", "velmora " VELMORA_PROJECT_VERSION "\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        GameProcess game(LaunchOptions{gameBinary(), sourceDirectory(), std::nullopt, {c.option}});
        const std::optional<ExitStatus> status = runToTheEnd(game);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->isCleanExit(0)) << status->describe();
        // The reader may still be draining the pipes when the exit is seen.
        ASSERT_TRUE(game.waitForOutputEnd(kExitTimeout));
        EXPECT_EQ(game.lines(), linesOf(c.output));
        EXPECT_EQ(game.errorOutput(), "");
    }
}

TEST(Options, RefusalsGoToStandardErrorWithCodeTwoBeforeAnyWindowOpens)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* line;
    } cases[] = {
        {{"--fullscreen"}, "velmora: unrecognised option '--fullscreen'"},
        {{"--record"}, "velmora: option '--record' needs a FILE"},
        {{"--demo", "--versus", "player"},
         "velmora: options '--demo' and '--versus player' cannot be used together"},
        {{"--bot-level=easy"},
         "velmora: option '--bot-level' needs '--versus bot', or '--demo' with '--host' or "
         "'--join'"},
        {{"--join", "127.0.0.1"},
         "velmora: option '--join' needs '--code' with the code the host shows"},
        {{"--\x1b[2Jwipe"}, "velmora: unrecognised option '--\\x1b[2Jwipe'"},
        // An invite, as a link handler passes it alone, that a chat cut short.
        {{"velmora:join?code=KX7-M4Q-R2P&a=198.18.0."},
         "velmora: the invite has a bad address: '198.18.0.' is not an IPv4 address"},
        {{"velmora:join?code=KX7-M4Q&a=198.18.0.2:4000"},
         "velmora: the invite's code 'KX7-M4Q' is not 9 letters and digits, as KX7-M4Q-R2P"},
        {{"--join", "velmora:join?code=KX7-M4Q-R2P&a=198.18.0.2:4000", "--code", "KX7-M4Q-R2P"},
         "velmora: option '--code' cannot be used with an invite: the invite holds the code"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A display is there to be used: the game must refuse before it starts, so it prints
        // nothing on standard output, not even "begin program".
        XSession session;
        GameProcess game(
            LaunchOptions{gameBinary(), sourceDirectory(), session.displayName(), c.arguments});
        const std::optional<ExitStatus> status = runToTheEnd(game);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->isCleanExit(2)) << status->describe();
        ASSERT_TRUE(game.waitForOutputEnd(kExitTimeout));
        EXPECT_TRUE(game.lines().empty()) << formatLines(game.lines());
        EXPECT_EQ(game.errorOutput(), std::string(c.line) + "\n" + usage());
    }
}
