#include "app/WindowIcon.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/Window/Window.hpp>

#include <ostream>

bool setWindowIcon(sf::Window& window, const std::string& file)
{
    // The icon is a nicety: SFML's own report of a failed load is silenced, so a tree without
    // one starts exactly as before.
    std::streambuf* const report = sf::err().rdbuf(nullptr);
    sf::Image icon;
    const bool loaded = icon.loadFromFile(file);
    sf::err().rdbuf(report);
    if (!loaded)
        return false;
    window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    return true;
}
