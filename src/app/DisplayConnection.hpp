#pragma once

#include <SFML/Graphics/Rect.hpp>

#include <optional>
#include <vector>

struct _XDisplay;

/// A connection to the X display named by DISPLAY, held for as long as this object lives. The
/// window library aborts the process when it cannot open a display, so main opens one first to
/// find out. It keeps the connection open while the window library opens its own: an X server
/// started without -noreset (as a bare Xvfb is) resets when its last client leaves, and a
/// connection made during that reset fails.
class DisplayConnection
{
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    /// Whether the display could be opened.
    bool isOpen() const { return display != nullptr; }
    /// The desktop's work area (the screen less the panels that its window manager keeps free),
    /// pixels; none when no window manager says.
    std::optional<sf::IntRect> workArea() const;

private:
    _XDisplay* display;
};
