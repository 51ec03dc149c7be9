#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

/// The game's font and sprite sheet, as the menu draws with them. A file that cannot be read is
/// said in one line on standard error, and the menu is drawn without it.
struct MenuAssets
{
    /// Loads both from `dataDirectory`, which ends with a slash.
    explicit MenuAssets(const std::string& dataDirectory);
    MenuAssets(const MenuAssets&) = delete;
    MenuAssets& operator=(const MenuAssets&) = delete;

    sf::Font font;
    sf::Texture sheet;
};
