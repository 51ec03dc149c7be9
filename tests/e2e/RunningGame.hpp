#pragma once

#include "e2e/GameProcess.hpp"
#include "e2e/XSession.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The path of the game binary under test and the repository root (which holds assets/).
std::string gameBinary();
std::string sourceDirectory();

/// The standard output of a start-up in which both asset files load, in order.
const std::vector<std::string>& cleanStartupLines();

/// The game started on an X server of its own: a fresh Xvfb, the real binary, and its window
/// found and focused. Destroying it kills the game first and then the server.
class RunningGame
{
public:
    /// Nothing starts until startUp(); `program` is the game binary, this build's by default,
    /// and `screen` the X server's screen.
    explicit RunningGame(std::string workingDirectory = sourceDirectory(),
                         std::vector<std::string> arguments = {},
                         std::vector<std::string> environment = {},
                         std::string program = gameBinary(),
                         const std::string& screen = kDefaultScreen);

    /// Starts the binary and waits for the end of start-up, its window and the keyboard focus.
    ::testing::AssertionResult startUp();
    /// Starts the binary and waits for its first line, its window and the keyboard focus: a game
    /// that opens on its menu builds no table until a mode is chosen. The menu's window is moved
    /// by the game once it is open, so this waits for it to stand still first.
    ::testing::AssertionResult startUpOnMenu();
    /// Sends a window manager's close request and expects the game to end with `exitCode`.
    ::testing::AssertionResult closeCleanly(int exitCode = 0);

    XSession& x() { return session; }
    GameProcess& process() { return *game; }
    WindowId window() const { return gameWindow; }
    /// Where the window stood on the screen as the game opened it, before startUp() moved it.
    PixelRect openedAt() const { return opened; }
    /// Waits for the game's window to be one of `width` x `height` pixels, as after F11 makes a
    /// new one, and takes it as the game's window, with the keyboard focus and without moving
    /// it. Fails when no such window appears in time.
    ::testing::AssertionResult waitForWindowOfSize(int width, int height);

    Frame grab() { return session.grab(gameWindow); }
    /// Grabs frames until `accept` holds for one or `timeout` passes; returns the last frame
    /// grabbed and whether it was accepted.
    std::pair<Frame, bool> grabUntil(const std::function<bool(const Frame&)>& accept,
                                     std::chrono::milliseconds timeout);

    /// Waits for a frame drawn after the first update: one whose aim line runs from the white
    /// ball towards the rack.
    std::pair<Frame, bool> grabFirstAimedFrame();

    /// The window pixels showing the world rectangle from (left, top) to (right, bottom) metres,
    /// for a frame of the given size (the view shows 9 x 6.75 m centred on the origin).
    static PixelRect worldArea(const Frame& frame, float left, float top, float right,
                               float bottom);

    /// The output so far, numbered, for assertion messages.
    std::string trace() const;

private:
    /// Starts the binary and waits for `lastLine`, the window and the focus; with `settle`, also
    /// for the window to stand still where the game puts it after opening it.
    ::testing::AssertionResult startUpUntil(const std::string& lastLine, bool settle);

    std::string directory;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    /// The game's own settings and data folders, fresh and empty, unless the test names them:
    /// what one game saves (a window's size, a setting, a recording) never reaches the next.
    std::optional<TemporaryDirectory> settingsFolder;
    std::optional<TemporaryDirectory> dataFolder;
    XSession session;
    std::unique_ptr<GameProcess> game;
    WindowId gameWindow = 0;
    PixelRect opened;
};

/// Pure red, the aim line's colour.
constexpr Rgb kAimRed{255, 0, 0};

/// The band of pixels along the table's centre line between the white ball and the rack's apex,
/// where the aim line lies at start.
PixelRect aimLineBand(const Frame& frame);
