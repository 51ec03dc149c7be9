#pragma once

#include "e2e/Frame.hpp"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status, ...) break other headers, such as
// GoogleTest's, included after it.
struct _XDisplay;

/// An X window id (Xlib's Window); 0 is no window.
using WindowId = unsigned long;

/// A private Xvfb server with no client of ours, which resets whenever its last client leaves
/// (Xvfb's default). The destructor stops it.
class IdleXServer
{
public:
    /// Starts the server; throws std::runtime_error when it does not come up in time.
    IdleXServer();
    ~IdleXServer();
    IdleXServer(const IdleXServer&) = delete;
    IdleXServer& operator=(const IdleXServer&) = delete;

    /// The display name to hand to clients, e.g. ":3".
    const std::string& displayName() const { return name; }

private:
    pid_t server = -1;
    std::string name;
};

/// The screen of the sessions' servers unless a test asks for another: width x height x depth.
inline const char* const kDefaultScreen = "1280x1024x24";

/// A private Xvfb server and a client connection to it, with the window-manager-like and
/// input-device-like actions the end-to-end tests need. The server picks a free display number
/// itself (-displayfd), so sessions never share a display; the destructor stops it.
class XSession
{
public:
    /// Starts the server with a screen of `screen` ("1366x768x24") and connects; throws
    /// std::runtime_error when either fails in time.
    explicit XSession(const std::string& screen = kDefaultScreen);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    /// The display name to hand to clients, e.g. ":3".
    const std::string& displayName() const { return name; }

    /// Waits for a mapped top-level window titled `title`; returns 0 on timeout.
    WindowId waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    /// Does what a window manager does when the user picks `window`: places it at the screen's
    /// top-left corner (the library centres new windows partly off a 1280 x 1024 screen, and
    /// pixels off the screen cannot be read), raises it, gives it the keyboard focus and moves
    /// the pointer to its centre. Returns false if the server refused.
    bool focus(WindowId window);
    /// Where `window`'s inside stands on the screen and its size, pixels; empty when it is gone.
    PixelRect placement(WindowId window);
    /// The whole screen, pixels.
    PixelRect screen();
    /// Gives `window` a size of `width` x `height` pixels, keeping its top-left corner, as a
    /// window manager does when the user drags its border or maximises it. Returns false if the
    /// server refused.
    bool resize(WindowId window, unsigned int width, unsigned int height);
    /// Maps a plain 64 x 64 window of the session's own at (x, y) on the screen, standing for
    /// another application's window; returns 0 if the server refused. It lives as long as the
    /// session.
    WindowId openOtherWindow(int x, int y);
    /// Moves the keyboard focus to `window` and nothing else, as when the user switches windows:
    /// no window is moved or raised and the pointer stays. Returns false if it did not take.
    bool moveFocus(WindowId window);

    void pressKey(unsigned long keysym);
    void releaseKey(unsigned long keysym);
    /// Press and immediate release, shorter than the server's auto-repeat delay.
    void tapKey(unsigned long keysym);
    /// Moves the pointer to (x, y) in `window`'s coordinates.
    void movePointer(WindowId window, int x, int y);
    /// Press or release of pointer button 1 to 5 (4 and 5 are the wheel).
    void pointerButton(unsigned int button, bool press);
    void clickButton(unsigned int button);

    /// Sends WM_PROTOCOLS / WM_DELETE_WINDOW, the close request of a window manager.
    bool requestClose(WindowId window);

    /// Reads the window's pixels; an empty frame when the window is gone.
    Frame grab(WindowId window);
    /// The window's icon as its _NET_WM_ICON property holds it: width, height, then one
    /// 0xAARRGGBB value per pixel, row by row. Empty when the window has no icon.
    std::vector<unsigned long> windowIcon(WindowId window);
    /// The clipboard's text (the CLIPBOARD selection as UTF8_STRING), asked of its owner as a
    /// pasting application does, and asked again while nobody owns it yet; empty when no text
    /// comes within `timeout`.
    std::string clipboardText(std::chrono::milliseconds timeout);

private:
    void sync();

    pid_t server = -1;
    std::string name;
    _XDisplay* display = nullptr;
};
