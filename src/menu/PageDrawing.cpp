#include "menu/PageDrawing.hpp"

#include "app/Letterbox.hpp"
#include "game/TableLayout.hpp"
#include "menu/MenuAssets.hpp"
#include "menu/MenuPage.hpp"
#include "menu/PageLayout.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cstddef>
#include <iterator>

namespace
{
using namespace pageLayout;

constexpr unsigned int kTitleSize = 80;
constexpr unsigned int kRowTextSize = 36;
constexpr unsigned int kNoticeTextSize = 20;
/// What darkens the table's picture behind the title, and the frozen table under a pause.
const sf::Color kTitleDim(0, 0, 0, 170);
const sf::Color kPauseDim(0, 0, 0, 150);
/// The band behind the rows that are not highlighted.
const sf::Color kRowBand(0, 0, 0, 110);
/// The balls shown under the title, by number.
constexpr int kTitleBalls[] = {1, 9, 2, 10, 8, 3, 11, 4, 12};

void drawText(sf::RenderTarget& target, const sf::Font& font, const std::string& string,
              unsigned int size, sf::Color colour, sf::Vector2f at, bool centred)
{
    sf::Text text(string, font, size);
    text.setFillColor(colour);
    const sf::FloatRect bounds = text.getLocalBounds();
    // Centred on `at` along both axes, or from `at` on the left, centred up and down.
    const float x = centred ? bounds.left + bounds.width / 2.0f : bounds.left;
    text.setOrigin(x, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
    target.draw(text);
}

void drawBackdrop(sf::RenderTarget& target, const MenuAssets& assets, PageBackdrop backdrop)
{
    sf::RectangleShape area(kAreaSize);
    if (backdrop == PageBackdrop::Title)
    {
        area.setTexture(&assets.sheet);
        area.setTextureRect(layout::kTableCell);
        target.draw(area);
    }
    area.setTexture(nullptr);
    area.setFillColor(backdrop == PageBackdrop::Title ? kTitleDim : kPauseDim);
    target.draw(area);
    if (backdrop != PageBackdrop::Title)
        return;
    const float count = static_cast<float>(std::size(kTitleBalls));
    float x = (kAreaWidth - count * kBallSize) / 2.0f;
    for (const int number : kTitleBalls)
    {
        sf::RectangleShape ball(sf::Vector2f(kBallSize, kBallSize));
        ball.setTexture(&assets.sheet);
        ball.setTextureRect(layout::ballCell(number));
        ball.setPosition(x, kBallsTop);
        target.draw(ball);
        x += kBallSize;
    }
}
} // namespace

sf::View menuView(const sf::RenderWindow& window)
{
    sf::View view(sf::FloatRect(0.0f, 0.0f, kAreaWidth, kAreaHeight));
    view.setViewport(letterboxViewport(window.getSize(), kAreaSize));
    return view;
}

sf::Vector2f menuPoint(const sf::RenderWindow& window, int x, int y)
{
    return window.mapPixelToCoords(sf::Vector2i(x, y), menuView(window));
}

void drawPage(sf::RenderTarget& target, const sf::View& view, const MenuPage& page,
              const MenuAssets& assets, PageBackdrop backdrop)
{
    target.setView(view);
    drawBackdrop(target, assets, backdrop);
    drawText(target, assets.font, page.title(), kTitleSize, kRowTextColour, kTitleCentre, true);

    const std::vector<MenuRow>& rows = page.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const MenuRow& row = rows[i];
        const bool lit = i == page.highlighted();
        const sf::FloatRect box = rowBox(i);
        sf::RectangleShape band(sf::Vector2f(box.width, box.height));
        band.setPosition(box.left, box.top);
        band.setFillColor(lit ? kHighlightColour : kRowBand);
        target.draw(band);

        const sf::Color ink = lit ? kHighlightTextColour : kRowTextColour;
        const float middle = box.top + box.height / 2.0f;
        drawText(target, assets.font, row.label, kRowTextSize, ink,
                 sf::Vector2f(box.left + kLabelIndent, middle), false);
        if (!row.isChoice())
            continue;
        const sf::FloatRect previous = previousBox(i);
        const sf::FloatRect next = nextBox(i);
        drawText(target, assets.font, "<", kRowTextSize, ink,
                 sf::Vector2f(previous.left + previous.width / 2.0f, middle), true);
        drawText(target, assets.font, ">", kRowTextSize, ink,
                 sf::Vector2f(next.left + next.width / 2.0f, middle), true);
        const float valueCentre = (previous.left + previous.width + next.left) / 2.0f;
        drawText(target, assets.font, row.value(), kRowTextSize, ink,
                 sf::Vector2f(valueCentre, middle), true);
    }
}

void drawNotice(sf::RenderTarget& target, const sf::View& view, const std::string& line,
                const MenuAssets& assets)
{
    if (line.empty())
        return;
    target.setView(view);
    sf::Text text(sf::String::fromUtf8(line.begin(), line.end()), assets.font, kNoticeTextSize);
    text.setFillColor(kHighlightColour);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.left + bounds.width / 2.0f, bounds.top + bounds.height / 2.0f);
    if (bounds.width > kNoticeWidth)
        text.setScale(kNoticeWidth / bounds.width, kNoticeWidth / bounds.width);
    text.setPosition(kNoticeCentre);
    target.draw(text);
}
