/*
 * Runs the game as a child process on an X session of its own and drives it from outside, through
 * its printed lines, its window and the pixels it draws. The constructor only prepares the
 * environment; a start-up call launches the process, waits for an expected line, then finds the
 * window and gives it the focus, so it must come before anything that needs the process or its
 * window. Waiting for pictures and for windows is done by polling against a deadline. Most
 * failures carry the trace of what the game printed, so a failed assertion explains itself.
 */
#include "e2e/RunningGame.hpp"

#include "support/StartupLines.hpp"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace
{
constexpr std::chrono::seconds kStartupTimeout{30};
constexpr std::chrono::seconds kWindowTimeout{10};
constexpr std::chrono::seconds kExitTimeout{10};
constexpr std::chrono::milliseconds kGrabInterval{30};
/// How long a window that the game moves after opening it must stand still to count as placed.
constexpr std::chrono::milliseconds kSettleTime{300};
constexpr std::chrono::seconds kFirstFrameTimeout{10};
/// The aim line is about 510 pixels long at start; most of it lies in its band.
constexpr int kAimLinePixels = 300;

// The world's origin is the middle of the window, so x runs from -4.5 to 4.5 and y from -3.375 to
// 3.375 across it.
constexpr float kViewWidth = 9.0f;
constexpr float kViewHeight = 6.75f;
} // namespace

std::string gameBinary()
{
    return VELMORA_BINARY;
}

std::string sourceDirectory()
{
    return VELMORA_SOURCE_DIR;
}

const std::vector<std::string>& cleanStartupLines()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> lines = []
    {
        std::vector<std::string> all = {"begin program"};
        const std::vector<std::string>& game = gameManagerStartupLines();
        all.insert(all.end(), game.begin(), game.end());
        return all;
    }();
    return lines;
}

RunningGame::RunningGame(std::string workingDirectory, std::vector<std::string> arguments,
                         std::vector<std::string> environment, std::string program,
                         const std::string& screen)
    : directory(std::move(workingDirectory)), program(std::move(program)),
      arguments(std::move(arguments)), environment(std::move(environment)), session(screen)
{
    // Matches the name together with its "=", so a longer variable that merely starts the same
    // does not count. The members are reached through `this->` because the parameter of the same
    // name has already been moved from.
    const auto names = [this](const std::string& variable)
    {
        const std::string named = variable + "=";
        return std::any_of(this->environment.begin(), this->environment.end(),
                           [&named](const std::string& entry)
                           { return entry.compare(0, named.size(), named) == 0; });
    };
    // A variable the caller set is left alone; otherwise it points to a temporary folder held by
    // this object, which lets a second start-up on the same object find what the first one saved.
    for (auto [variable, folder] :
         {std::pair{"XDG_CONFIG_HOME", &settingsFolder}, std::pair{"XDG_DATA_HOME", &dataFolder}})
    {
        if (names(variable))
            continue;
        folder->emplace();
        this->environment.push_back(std::string(variable) + "=" + (*folder)->root().string());
    }
}

::testing::AssertionResult RunningGame::startUp()
{
    return startUpUntil("done balls, gameworld created", false);
}

::testing::AssertionResult RunningGame::startUpOnMenu()
{
    // Waits only for the first start-up line, so the window may still be about to move; hence the
    // settling.
    return startUpUntil("begin program", true);
}

::testing::AssertionResult RunningGame::startUpUntil(const std::string& lastLine, bool settle)
{
    game = std::make_unique<GameProcess>(
        LaunchOptions{program, directory, session.displayName(), arguments, environment});
    if (!game->waitForLine(lastLine, kStartupTimeout))
        return ::testing::AssertionFailure()
               << "start-up did not finish; running: " << game->isRunning() << "\n"
               << trace();
    gameWindow = session.waitForWindow("Velmora", kWindowTimeout);
    if (gameWindow == 0)
        return ::testing::AssertionFailure() << "no window titled Velmora appeared\n" << trace();
    opened = session.placement(gameWindow);
    if (settle)
    {
        // The game moves its window once the window library has opened it (and made its OpenGL
        // context), which takes a moment; a move of ours before that would be undone.
        const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
        auto stillSince = std::chrono::steady_clock::now();
        // Each move seen restarts the 300 ms: a window last seen moving at 0.2 s counts as placed
        // at about 0.5 s. One that never rests is accepted at the deadline, without a failure.
        while (std::chrono::steady_clock::now() - stillSince < kSettleTime &&
               std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(kGrabInterval);
            const PixelRect now = session.placement(gameWindow);
            if (now.left != opened.left || now.top != opened.top)
            {
                opened = now;
                stillSince = std::chrono::steady_clock::now();
            }
        }
    }
    if (!session.focus(gameWindow))
        return ::testing::AssertionFailure() << "the game window did not take the focus";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunningGame::waitForWindowOfSize(int width, int height)
{
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    PixelRect placed;
    for (;;)
    {
        // Looked up by title again on every pass, since the window with the new size may be a
        // different one. `gameWindow` changes only once the size fits, so after a timeout it still
        // names the earlier window.
        const WindowId found = session.waitForWindow("Velmora", kWindowTimeout);
        placed = session.placement(found);
        if (found != 0 && placed.width == width && placed.height == height)
        {
            gameWindow = found;
            if (!session.moveFocus(gameWindow))
                return ::testing::AssertionFailure() << "the new window did not take the focus";
            return ::testing::AssertionSuccess();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "no window of " << width << " x " << height << " appeared; the last was "
                   << placed.width << " x " << placed.height << "\n"
                   << trace();
        std::this_thread::sleep_for(kGrabInterval);
    }
}

::testing::AssertionResult RunningGame::closeCleanly(int exitCode)
{
    if (!game)
        return ::testing::AssertionFailure() << "the game was never started";
    // Checked before the close request, so that a game which ended by itself is not taken for one
    // that obeyed.
    if (!game->isRunning())
        return ::testing::AssertionFailure() << "the game had already ended\n" << trace();
    if (!session.requestClose(gameWindow))
        return ::testing::AssertionFailure() << "the close request could not be sent\n" << trace();
    const std::optional<ExitStatus> status = game->waitForExit(kExitTimeout);
    if (!status)
        return ::testing::AssertionFailure()
               << "the game did not end within " << kExitTimeout.count()
               << " s of the close request and was killed\n"
               << trace();
    if (!status->isCleanExit(exitCode))
        return ::testing::AssertionFailure() << "the game ended with " << status->describe() << "\n"
                                             << trace();
    return ::testing::AssertionSuccess();
}

std::pair<Frame, bool> RunningGame::grabUntil(const std::function<bool(const Frame&)>& accept,
                                              std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        Frame frame = grab();
        // An empty frame never reaches `accept`. The deadline is checked after the grab, so even a
        // zero timeout tries one frame; on a timeout the last frame comes back with false and may
        // be empty.
        if (!frame.empty() && accept(frame))
            return {std::move(frame), true};
        if (std::chrono::steady_clock::now() >= deadline)
            return {std::move(frame), false};
        std::this_thread::sleep_for(kGrabInterval);
    }
}

std::pair<Frame, bool> RunningGame::grabFirstAimedFrame()
{
    return grabUntil([](const Frame& frame)
                     { return frame.count(aimLineBand(frame), kAimRed) >= kAimLinePixels; },
                     kFirstFrameTimeout);
}

// Turns world metres into pixels, with y growing downwards in both. Each edge is rounded by itself
// and the size is their difference, so areas sharing an edge meet without gap or overlap, and a
// single point gives a rectangle of no size whose left and top are its pixel.
PixelRect RunningGame::worldArea(const Frame& frame, float left, float top, float right,
                                 float bottom)
{
    const float scaleX = static_cast<float>(frame.width()) / kViewWidth;
    const float scaleY = static_cast<float>(frame.height()) / kViewHeight;
    const int x0 = static_cast<int>(std::lround((left + kViewWidth / 2.0f) * scaleX));
    const int y0 = static_cast<int>(std::lround((top + kViewHeight / 2.0f) * scaleY));
    const int x1 = static_cast<int>(std::lround((right + kViewWidth / 2.0f) * scaleX));
    const int y1 = static_cast<int>(std::lround((bottom + kViewHeight / 2.0f) * scaleY));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::string RunningGame::trace() const
{
    if (!game)
        return "(not started)";
    const std::optional<ExitStatus> ended = game->exitStatus();
    return "stdout:\n" + formatLines(game->lines()) + "stderr:\n" + game->errorOutput() +
           (ended ? "\nended: " + ended->describe() : std::string());
}

// In a frame of 1200 x 900, at 133.3 pixels per metre, this is 513 x 11 pixels with its corner at
// (260, 311).
PixelRect aimLineBand(const Frame& frame)
{
    // From just right of the white ball (x -2.75, radius 0.15) to just left of the apex ball
    // (x 1.5, radius 0.125), a few pixels either side of y = -1.
    return RunningGame::worldArea(frame, -2.55f, -1.04f, 1.3f, -0.96f);
}
