#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

class MenuPage;
struct MenuAssets;

namespace sf
{
class RenderTarget;
class RenderWindow;
} // namespace sf

/// How a page is drawn: on the title's backdrop, or over the game's frozen table.
enum class PageBackdrop
{
    Title,
    OverTable,
};

/// The colour of the highlighted row's band, and of the text on it.
inline const sf::Color kHighlightColour(240, 200, 80);
inline const sf::Color kHighlightTextColour(0, 0, 0);
/// The colour of the other rows' text, and of the title.
inline const sf::Color kRowTextColour(255, 255, 255);

/// The menu's view of its area (pageLayout::kAreaSize), letterboxed in `window` as the table is.
sf::View menuView(const sf::RenderWindow& window);
/// Where the window's pixel (x, y) stands in the menu's area.
sf::Vector2f menuPoint(const sf::RenderWindow& window, int x, int y);

/// Draws `page` in the menu's view of `target`: the title, and its rows with the highlighted one
/// on a band. On the title's backdrop the table's picture stands dimmed behind it, with a row of
/// the balls under the title; over the table the frame is only darkened.
void drawPage(sf::RenderTarget& target, const sf::View& view, const MenuPage& page,
              const MenuAssets& assets, PageBackdrop backdrop);

/// Draws `line` in the menu's view of `target`, centred between the title's balls and the first
/// row, made smaller when it is wider than the area.
void drawNotice(sf::RenderTarget& target, const sf::View& view, const std::string& line,
                const MenuAssets& assets);
