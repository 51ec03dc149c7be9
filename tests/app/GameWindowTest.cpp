/*
 * Checks the game window's switching between windowed and fullscreen, and which shapes it reports
 * to be kept. The tests open real windows, so they need a display, but feed key and resize events
 * to the handler by hand. A callback collects each reported shape in a list, which lets a test
 * check both the values and how many reports were made. The windowed size is remembered through
 * fullscreen and restored afterwards.
 */
#include "app/GameWindow.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace
{
sf::Event keyPress(sf::Keyboard::Key key)
{
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = sf::Event::KeyEvent{key, false, false, false, false};
    return event;
}

sf::Event resized(unsigned int width, unsigned int height)
{
    sf::Event event;
    event.type = sf::Event::Resized;
    event.size = sf::Event::SizeEvent{width, height};
    return event;
}

// Fullscreen is expected to take this size, so the tests compare against the real desktop instead
// of a fixed number.
sf::Vector2u desktopSize()
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    return sf::Vector2u(desktop.width, desktop.height);
}

/// A window in which the test's game window opens, and the shapes it reports.
struct ShapedWindow
{
    // The callback captures this and appends to the list, so the object must stay where it was
    // built.
    explicit ShapedWindow(const WindowStart& start)
        : shaped(window, std::nullopt, desktopSize(), "assets/icon.png", start,
                 [this](const WindowShape& shape) { reported.push_back(shape); })
    {
        shaped.open();
    }

    // The order of these members matters: the game window uses the other two, so it is built last
    // and destroyed first.
    sf::RenderWindow window;
    std::vector<WindowShape> reported;
    GameWindow shaped;
};
} // namespace

TEST(GameWindow, F11FlipsToFullscreenAndBackToTheSizeItHadReportingEachFlip)
{
    ShapedWindow given(WindowStart{false, sf::Vector2u(800, 600)});
    ASSERT_TRUE(given.window.isOpen());
    EXPECT_EQ(given.window.getSize(), sf::Vector2u(800, 600));

    EXPECT_TRUE(given.shaped.handle(keyPress(sf::Keyboard::F11)));
    EXPECT_EQ(given.window.getSize(), desktopSize());
    // Its repeat, with no other event between, does not flip again; once another event finds
    // the key up, the next press does.
    EXPECT_FALSE(given.shaped.handle(keyPress(sf::Keyboard::F11)));
    EXPECT_EQ(given.window.getSize(), desktopSize());
    // The F10 press is not acted on, but it is the other event that lets the following F11 count
    // as a new press.
    EXPECT_FALSE(given.shaped.handle(keyPress(sf::Keyboard::F10)));
    EXPECT_TRUE(given.shaped.handle(keyPress(sf::Keyboard::F11)));
    EXPECT_EQ(given.window.getSize(), sf::Vector2u(800, 600));
    // The first report is fullscreen yet still holds 800 x 600: the size kept is the one to return
    // to, not the desktop's.
    EXPECT_EQ(given.reported, (std::vector<WindowShape>{{true, sf::Vector2u(800, 600)},
                                                        {false, sf::Vector2u(800, 600)}}));
}

TEST(GameWindow, ADraggedSizeIsReportedOnceAtTheEndAndComesBackAfterFullscreen)
{
    ShapedWindow given(WindowStart{false, sf::Vector2u(800, 600)});
    // Steps of a drag only update the remembered size, taken from the event itself. Nothing is
    // reported until report is called, and the second call adds nothing because the shape has not
    // changed since.
    EXPECT_FALSE(given.shaped.handle(resized(700, 500)));
    EXPECT_FALSE(given.shaped.handle(resized(640, 480)));
    EXPECT_TRUE(given.reported.empty());
    given.shaped.report();
    given.shaped.report();
    EXPECT_EQ(given.reported, (std::vector<WindowShape>{{false, sf::Vector2u(640, 480)}}));

    // Fullscreen's own size is not the window's.
    given.shaped.toggleFullscreen();
    // If this event were taken as a drag, leaving fullscreen would give a window of the desktop's
    // size instead of 640 x 480.
    EXPECT_FALSE(given.shaped.handle(resized(desktopSize().x, desktopSize().y)));
    given.shaped.toggleFullscreen();
    EXPECT_EQ(given.window.getSize(), sf::Vector2u(640, 480));
    EXPECT_EQ(given.shaped.shape(), (WindowShape{false, sf::Vector2u(640, 480)}));
}

TEST(GameWindow, StartsFullscreenOrAtTheLargestFittingSizeWhenNoneWasKept)
{
    // Fullscreen needs no kept size: the missing one does not prevent opening at the desktop's.
    ShapedWindow full(WindowStart{true, std::nullopt});
    EXPECT_EQ(full.window.getSize(), desktopSize());
    full.window.close();

    // The tests' screen is 1280 x 1024: the game's own 1200 x 900 fits.
    ShapedWindow fitted(WindowStart{});
    EXPECT_EQ(fitted.window.getSize(), sf::Vector2u(1200, 900));
    // Opening alone is not a change of shape, so a size picked by default is not reported.
    EXPECT_TRUE(fitted.reported.empty());
}
