#include "app/GameWindow.hpp"

#include "app/WindowIcon.hpp"
#include "app/WindowSize.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>

#include <utility>

namespace
{
const char* const kTitle = "Velmora";
} // namespace

GameWindow::GameWindow(sf::RenderWindow& window, const std::optional<sf::IntRect>& workArea,
                       sf::Vector2u desktopSize, std::string iconFile, const WindowStart& start,
                       Changed changed)
    : window(window), room(windowRoom(workArea, desktopSize)), iconFile(std::move(iconFile)),
      changed(std::move(changed))
{
    current.fullscreen = start.fullscreen;
    current.size = fittingWindowSize(
        room, sf::Vector2u(GameManager::kWindowWidth, GameManager::kWindowHeight), start.size);
    reported = current;
}

void GameWindow::open()
{
    create();
}

void GameWindow::toggleFullscreen()
{
    current.fullscreen = !current.fullscreen;
    create();
    report();
}

bool GameWindow::handle(const sf::Event& event)
{
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::F11)
    {
        // A held F11 repeats its presses; only the first flips.
        const bool flips = !f11Held;
        f11Held = true;
        if (flips)
            toggleFullscreen();
        return flips;
    }
    // F11 counts as held for as long as the keyboard holds it: its repeats come with releases of
    // their own, and its last release may have gone to the window that the flip replaced, so
    // every other event asks the keyboard.
    if (f11Held && !sf::Keyboard::isKeyPressed(sf::Keyboard::F11))
        f11Held = false;
    if (event.type == sf::Event::Resized && !current.fullscreen && event.size.width > 0 &&
        event.size.height > 0)
        current.size = sf::Vector2u(event.size.width, event.size.height);
    return false;
}

void GameWindow::report()
{
    if (current == reported)
        return;
    reported = current;
    if (changed)
        changed(current);
}

void GameWindow::create()
{
    if (current.fullscreen)
        window.create(sf::VideoMode::getDesktopMode(), kTitle, sf::Style::Fullscreen);
    else
    {
        window.create(sf::VideoMode(current.size.x, current.size.y, 32), kTitle,
                      sf::Style::Default);
        // The window library centres a new window by the screen's width both ways, which puts
        // it low on a wide screen, partly below the bottom.
        window.setPosition(centredWindowPosition(room, current.size));
    }
    setWindowIcon(window, iconFile);
}
