#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <functional>
#include <optional>
#include <string>

namespace sf
{
class Event;
class RenderWindow;
} // namespace sf

/// How the window of the menu's modes starts, as the player left it.
struct WindowStart
{
    bool fullscreen = false;
    /// The inside's size of the window as the player last had it; none for the largest 4:3 size
    /// that fits, up to 1200 x 900.
    std::optional<sf::Vector2u> size;
};

/// The window's state worth keeping for the next run: whether it is fullscreen, and the size of
/// its inside when it is not.
struct WindowShape
{
    bool fullscreen = false;
    sf::Vector2u size;

    bool operator==(const WindowShape& other) const
    {
        return fullscreen == other.fullscreen && size == other.size;
    }
    bool operator!=(const WindowShape& other) const { return !(*this == other); }
};

/// The window of the menu and the modes it starts: opened at the size the player left it or the
/// largest 4:3 size that fits the desktop (see windowRoom), or fullscreen; F11 flips between the
/// two. Each flip recreates the window, so that whoever draws in it must fit its views to the new
/// size.
class GameWindow
{
public:
    /// Told of each new shape: at once for a flip, and for a new size of the windowed window when
    /// report() is called (a drag gives many sizes in a row).
    using Changed = std::function<void(const WindowShape&)>;

    /// `window` must outlive this; it is opened by open(). The window is centred in `workArea`,
    /// the desktop's, where it is known, else on the screen of `desktopSize` less a margin.
    /// `iconFile` is set on every window made.
    GameWindow(sf::RenderWindow& window, const std::optional<sf::IntRect>& workArea,
               sf::Vector2u desktopSize, std::string iconFile, const WindowStart& start,
               Changed changed = {});

    /// Opens the window as the start says.
    void open();
    /// Flips between fullscreen and the window at its last size, and reports the new shape.
    void toggleFullscreen();
    /// Takes the events that concern the window's shape: a press of F11 flips it (its repeats
    /// while it is held do not), and a new size of the windowed window is kept for the way back
    /// from fullscreen. Returns whether the window was made anew: the event is then used up.
    bool handle(const sf::Event& event);
    /// Reports the shape when it differs from the last reported: at the end of a run, so that a
    /// size the player dragged the window to is kept.
    void report();

    const WindowShape& shape() const { return current; }

private:
    void create();

    sf::RenderWindow& window;
    sf::IntRect room;
    std::string iconFile;
    Changed changed;
    WindowShape current;
    WindowShape reported;
    /// Whether F11 has been pressed and not yet released.
    bool f11Held = false;
};
