#pragma once

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstddef>
#include <string>

/// What the game shows in the grey band under the table: the charge bar, the score, the help and
/// a match's status line, in world metres. The texts point at the font held here, so a Hud is
/// never copied or moved.
class Hud : public sf::Drawable
{
public:
    Hud() = default;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    /// Loads the texts' font from `fontFile`; false when it cannot be read.
    bool loadFont(const std::string& fontFile);
    /// Places the score, the help and the status line, and writes the help.
    void placeTexts();
    /// Places the charge bar, full, with its pictures from `spriteSheet` (not owned).
    void placeChargeBar(const sf::Texture* spriteSheet);

    /// Shows `charge` (0 to 1) on the bar: the full picture, cut to that fraction of its width.
    void showCharge(float charge);
    /// Shows the score: `pocketed` of `total` balls.
    void showPocketed(int pocketed, std::size_t total);
    /// Shows `line` between the help and the score; an empty line shows nothing.
    void setStatusLine(const std::string& line);
    /// Replaces the help with `text`, as a mode that says which keys act now does.
    void setHelp(const std::string& text);
    /// From now on the status line is wrapped at `width` metres from where it stands, at most
    /// `mostLines` lines, the last shortened with "..." (fitText).
    void fitStatusLine(float width, std::size_t mostLines);
    /// Whether the score ("Balls pocketed") is drawn; it is unless a mode says otherwise.
    void showScore(bool shown) { scoreShown = shown; }
    /// The font every text of the HUD uses.
    const sf::Font& textFont() const { return font; }

    const sf::Text& scoreText() const { return score; }
    const sf::Text& helpText() const { return help; }
    /// The line set by setStatusLine; empty unless one is set.
    const sf::Text& statusText() const { return status; }
    const sf::RectangleShape& chargeBar() const { return bar; }
    const sf::RectangleShape& chargeBarBackground() const { return barBackground; }

protected:
    /// Draws the charge bar's background and bar, the score, the help and then the status line
    /// unless it is empty, each with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    void setUpText(sf::Text& text, float x, float y, float scale);

    sf::Font font;
    sf::RectangleShape barBackground;
    sf::RectangleShape bar;
    sf::Text score;
    sf::Text help;
    sf::Text status;
    /// What the status text shows.
    std::string statusLine;
    /// The pocketed count the score was last written with; -1 until the first update.
    int shownPocketedCount = -1;
    /// The width the status line is wrapped at, metres; 0 for none.
    float statusWidth = 0.0f;
    std::size_t statusLines = 0;
    bool scoreShown = true;
};
