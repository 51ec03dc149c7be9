// Play a friend online from two menus, each game on an X server of its own, over loopback: the
// host's page and its copied invite, a join refused and back on its page, a paste from a clipboard
// that another client owns, the match begun, and leaving it.

#include "e2e/ChildProcess.hpp"
#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

/// The host's physics fingerprint and the handshake take a second or two on a loaded machine.
constexpr seconds kLineTimeout{20};
constexpr milliseconds kKeyGap{60};

/// The highlighted row's band (menu/PageDrawing.hpp), and how much of a row it fills.
constexpr Rgb kHighlight{240, 200, 80};
constexpr int kLitPixels = 20000;

PixelRect rowArea(int row)
{
    return PixelRect{200, 300 + 76 * row, 800, 64};
}

/// Whether row `row` of the page shown comes to be highlighted.
::testing::AssertionResult showsHighlightOn(RunningGame& game, int row)
{
    const auto [frame, found] = game.grabUntil(
        [row](const Frame& shown) { return shown.count(rowArea(row), kHighlight) > kLitPixels; },
        milliseconds(5000));
    if (found)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " is not highlighted\n"
                                         << game.trace();
}

void tap(RunningGame& game, std::initializer_list<unsigned long> keys)
{
    for (const unsigned long key : keys)
    {
        game.x().tapKey(key);
        std::this_thread::sleep_for(kKeyGap);
    }
}

void withControl(RunningGame& game, unsigned long key)
{
    game.x().pressKey(XK_Control_L);
    game.x().tapKey(key);
    game.x().releaseKey(XK_Control_L);
    std::this_thread::sleep_for(kKeyGap);
}

/// Types `text` key by key, as a player would: lowercase letters, digits, '.', '-' and ':'.
void typeText(RunningGame& game, const std::string& text)
{
    for (const char c : text)
    {
        if (c == ':')
        {
            game.x().pressKey(XK_Shift_L);
            game.x().tapKey(XK_semicolon);
            game.x().releaseKey(XK_Shift_L);
        }
        else if (c == '.')
            game.x().tapKey(XK_period);
        else if (c == '-')
            game.x().tapKey(XK_minus);
        else
            game.x().tapKey(static_cast<unsigned long>(c));
        std::this_thread::sleep_for(kKeyGap);
    }
}

/// Waits for a line that starts with `prefix`, from line `from` on; the line, or empty.
std::string waitForLineStarting(RunningGame& game, const std::string& prefix, std::size_t from = 0)
{
    const auto deadline = std::chrono::steady_clock::now() + kLineTimeout;
    while (std::chrono::steady_clock::now() < deadline && game.process().isRunning())
    {
        const std::vector<std::string> lines = game.process().lines();
        for (std::size_t i = from; i < lines.size(); ++i)
        {
            if (lines[i].rfind(prefix, 0) == 0)
                return lines[i];
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return "";
}

/// An xclip that owns the clipboard of `game`'s X server with `text`, until it is destroyed.
class ClipboardOwner
{
public:
    ClipboardOwner(RunningGame& game, const std::string& text)
    {
        // From a file rather than a pipe: xclip takes the selection only once its input ends,
        // and a file ends whatever else holds a pipe's write end.
        const std::filesystem::path file = folder.root() / "offered";
        std::ofstream(file, std::ios::binary) << text;
        SpawnRequest request;
        // -quiet keeps it in the foreground, serving the selection until it is stopped.
        request.arguments = {"xclip", "-quiet", "-selection", "clipboard", "-in", file.string()};
        request.environment = currentEnvironmentWithout("DISPLAY");
        request.environment.push_back("DISPLAY=" + game.x().displayName());
        pid = spawnChild(request);
    }
    ~ClipboardOwner()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

private:
    TemporaryDirectory folder;
    pid_t pid = -1;
};
} // namespace

TEST(MenuOnline, AHostAndAJoinFromTwoMenusMeetByAPastedInviteAfterAWrongCodeAndLeavingEndsBoth)
{
    RunningGame host(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(host.startUpOnMenu());
    RunningGame joiner(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(joiner.startUpOnMenu());

    // The host: Play a friend online, Host a match, its port field emptied and typed, Enter.
    tap(host, {XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(host, 0));
    tap(host, {XK_Return});
    ASSERT_TRUE(showsHighlightOn(host, 0));
    tap(host,
        {XK_Down, XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace});
    typeText(host, "127.0.0.1:0");
    tap(host, {XK_Return});
    const std::string invitePrinted = waitForLineStarting(host, "Invite: ");
    ASSERT_NE(invitePrinted, "") << host.trace();
    const std::string invite = invitePrinted.substr(std::string("Invite: ").size());
    const std::string waiting = waitForLineStarting(host, "Waiting for a player");
    ASSERT_NE(waiting, "") << host.trace();
    const std::size_t portAt = invite.rfind(':');
    ASSERT_NE(portAt, std::string::npos) << invite;
    const std::string port = invite.substr(portAt + 1);

    // Its page over the table: Copy the invite highlighted; Ctrl+C copies the invite.
    ASSERT_TRUE(showsHighlightOn(host, 0));
    withControl(host, XK_c);
    std::string copied;
    for (int tries = 0; tries < 20 && copied.empty(); ++tries)
        copied = host.x().clipboardText(milliseconds(500));
    EXPECT_EQ(copied, invite);

    // The joiner types a wrong code and the host's address: refused, back on its page.
    tap(joiner, {XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(joiner, 0));
    tap(joiner, {XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(joiner, 0));
    typeText(joiner, "aaa-bbb-ccc");
    tap(joiner, {XK_Tab});
    ASSERT_TRUE(showsHighlightOn(joiner, 1));
    typeText(joiner, "127.0.0.1:" + port);
    tap(joiner, {XK_Return});
    ASSERT_TRUE(
        joiner.process().waitForLine("No match: the host refused: wrong code", kLineTimeout))
        << joiner.trace();
    ASSERT_TRUE(host.process().waitForLine("Refused a player: wrong code (1 of 5)", kLineTimeout))
        << host.trace();
    // Back on the join page, Join highlighted for another try.
    ASSERT_TRUE(showsHighlightOn(joiner, 2));
    EXPECT_TRUE(joiner.process().isRunning());

    // The invite pasted from a clipboard that another client owns fills both fields, and Join
    // follows it. Should a paste bring nothing all the same, the wrong code is refused once more
    // and a new xclip is given the invite.
    std::unique_ptr<ClipboardOwner> clipboard;
    bool joined = false;
    for (int owners = 0; owners < 3 && !joined; ++owners)
    {
        clipboard.reset();
        try
        {
            clipboard = std::make_unique<ClipboardOwner>(joiner, invite);
        }
        catch (const std::runtime_error& error)
        {
            FAIL() << "xclip owns the clipboard here (tools/setup.sh installs it): "
                   << error.what();
        }
        // Until xclip owns the selection, the server answers at once that no one does: ask
        // again for up to 10 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string offered;
        while (offered != invite && std::chrono::steady_clock::now() < deadline)
        {
            offered = joiner.x().clipboardText(milliseconds(500));
            if (offered != invite)
                std::this_thread::sleep_for(milliseconds(100));
        }
        // Join is highlighted after a refusal by the host, the code's field after one by the
        // page itself.
        if (joiner.grab().count(rowArea(0), kHighlight) <= kLitPixels)
            tap(joiner, {XK_Tab});
        ASSERT_TRUE(showsHighlightOn(joiner, 0));
        tap(joiner, {XK_End});
        for (int i = 0; i < 11; ++i)
            tap(joiner, {XK_BackSpace});
        withControl(joiner, XK_v);
        tap(joiner, {XK_Return});
        joined = joiner.process().waitForLine("Joined Player 1's match", milliseconds(15000));
        if (!joined)
        {
            // Back on the join page, the paste having brought nothing.
            const auto [shown, back] = joiner.grabUntil(
                [](const Frame& frame)
                {
                    return frame.count(rowArea(0), kHighlight) > kLitPixels ||
                           frame.count(rowArea(2), kHighlight) > kLitPixels;
                },
                milliseconds(10000));
            ASSERT_TRUE(back) << joiner.trace();
        }
    }
    ASSERT_TRUE(joined) << "the invite pasted from xclip's clipboard did not join\n"
                        << joiner.trace();
    ASSERT_TRUE(host.process().waitForLine("Player 2 joined the match", kLineTimeout))
        << host.trace();
    ASSERT_NE(waitForLineStarting(joiner, "Visit 1: "), "") << joiner.trace();

    // The joiner leaves: the pause asks once more, and the host's match ends with the reason.
    const std::size_t before = joiner.process().lineCount();
    tap(joiner, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(joiner, 0));
    // The host plays on, and so does the table under the joiner's pause.
    const Frame paused = joiner.grab();
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_GT(
        joiner.grab().countDifferences(paused, PixelRect{0, 0, paused.width(), paused.height()}), 0)
        << "the table stood still under the pause";
    tap(joiner, {XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(joiner, 0));
    tap(joiner, {XK_Down, XK_Return});
    ASSERT_TRUE(
        host.process().waitForLine("Match abandoned: Player 2 left the match", kLineTimeout))
        << host.trace();
    ASSERT_TRUE(
        joiner.process().waitForLine("Match abandoned: you left the match", kLineTimeout, before))
        << joiner.trace();
    // The joiner is back on the title, on the row it left from.
    ASSERT_TRUE(showsHighlightOn(joiner, 2));

    // Hosting where the host listens: the port is in use, said on the host page.
    tap(joiner, {XK_Return, XK_Return, XK_Down, XK_End, XK_BackSpace, XK_BackSpace, XK_BackSpace,
                 XK_BackSpace, XK_BackSpace});
    typeText(joiner, "127.0.0.1:" + port);
    tap(joiner, {XK_Return});
    const auto deadline = std::chrono::steady_clock::now() + kLineTimeout;
    while (joiner.process().errorOutput().find("in use") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_NE(joiner.process().errorOutput().find("in use"), std::string::npos)
        << joiner.process().errorOutput();
    // Back on the host page, Host highlighted for another try.
    ASSERT_TRUE(showsHighlightOn(joiner, 2));

    EXPECT_TRUE(joiner.closeCleanly());
    EXPECT_TRUE(host.closeCleanly());
}
