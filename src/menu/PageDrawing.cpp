#include "menu/PageDrawing.hpp"

#include "app/Letterbox.hpp"
#include "game/TableLayout.hpp"
#include "menu/MenuAssets.hpp"
#include "menu/MenuPage.hpp"
#include "menu/PageLayout.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace pageLayout;

constexpr unsigned int kTitleSize = 80;
/// The least room left and right of a title, which a long one is made smaller to keep.
constexpr float kTitleMargin = 40.0f;
constexpr unsigned int kRowTextSize = 36;
constexpr unsigned int kNoticeTextSize = 20;
/// What darkens the table's picture behind the title, and the frozen table under a pause.
const sf::Color kTitleDim(0, 0, 0, 170);
const sf::Color kPauseDim(0, 0, 0, 150);
/// The band behind the rows that are not highlighted.
const sf::Color kRowBand(0, 0, 0, 110);
/// A field's box, lit or not, and the colour of why it refused an edit on either band.
const sf::Color kFieldBox(0, 0, 0, 170);
const sf::Color kLitFieldBox(255, 255, 255);
const sf::Color kRefusalColour(255, 130, 130);
const sf::Color kLitRefusalColour(150, 0, 0);
constexpr float kCaretWidth = 2.0f;
/// The balls shown under the title, by number.
constexpr int kTitleBalls[] = {1, 9, 2, 10, 8, 3, 11, 4, 12};

/// Draws `string`; centred, it is made smaller where it would be wider than `widest`.
void drawText(sf::RenderTarget& target, const sf::Font& font, const std::string& string,
              unsigned int size, sf::Color colour, sf::Vector2f at, bool centred,
              float widest = kAreaWidth)
{
    sf::Text text(string, font, size);
    text.setFillColor(colour);
    const sf::FloatRect bounds = text.getLocalBounds();
    if (centred && bounds.width > widest)
        text.setScale(widest / bounds.width, widest / bounds.width);
    // Centred on `at` along both axes, or from `at` on the left, centred up and down.
    const float x = centred ? bounds.left + bounds.width / 2.0f : bounds.left;
    text.setOrigin(x, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
    target.draw(text);
}

/// Draws the field of row `index`: the part of its text around the caret that fits its box, the
/// caret when it is the highlighted one, and why it refused an edit under it.
void drawField(sf::RenderTarget& target, const sf::Font& font, const TextField& field,
               std::size_t index, bool lit)
{
    const sf::FloatRect box = fieldBox(index);
    sf::RectangleShape back(sf::Vector2f(box.width, box.height));
    back.setPosition(box.left, box.top);
    back.setFillColor(lit ? kLitFieldBox : kFieldBox);
    target.draw(back);

    // The font's letters are all as wide: the box shows so many, the caret among them.
    float advance = font.getGlyph(U'M', kFieldTextSize, false).advance;
    if (advance <= 0.0f)
        advance = static_cast<float>(kFieldTextSize) * 0.6f;
    const float pad = kFieldInset * 2.0f;
    const std::size_t columns =
        std::max<std::size_t>(1, static_cast<std::size_t>((box.width - 2.0f * pad) / advance));
    const std::size_t first = field.caret() >= columns ? field.caret() - columns + 1 : 0;
    const std::string shownText = field.text().substr(first, columns);
    const sf::Color ink = lit ? kHighlightTextColour : kRowTextColour;
    const float middle = box.top + box.height / 2.0f;
    sf::Text text(shownText, font, kFieldTextSize);
    text.setFillColor(ink);
    const float lineHeight = font.getLineSpacing(kFieldTextSize);
    text.setPosition(box.left + pad, middle - lineHeight / 2.0f);
    target.draw(text);
    if (lit)
    {
        sf::RectangleShape caret(sf::Vector2f(kCaretWidth, box.height - 2.0f * kFieldInset));
        caret.setFillColor(kHighlightTextColour);
        caret.setPosition(box.left + pad + advance * static_cast<float>(field.caret() - first),
                          box.top + kFieldInset);
        target.draw(caret);
    }
    if (field.refusal().empty())
        return;
    sf::Text why(field.refusal(), font, kRefusalTextSize);
    why.setFillColor(lit ? kLitRefusalColour : kRefusalColour);
    const sf::FloatRect bounds = why.getLocalBounds();
    why.setOrigin(bounds.left + bounds.width, bounds.top + bounds.height / 2.0f);
    why.setPosition(box.left + box.width, rowBox(index).top + kRefusalMiddle);
    target.draw(why);
}

/// `line` cut into lines of at most kNoteColumns characters, at a space where there is one.
std::vector<std::string> wrapped(const std::string& line)
{
    std::vector<std::string> lines;
    std::string rest = line;
    while (rest.size() > kNoteColumns)
    {
        std::size_t cut = rest.rfind(' ', kNoteColumns);
        const bool atSpace = cut != std::string::npos && cut > 0;
        if (!atSpace)
            cut = kNoteColumns;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(atSpace ? cut + 1 : cut);
    }
    lines.push_back(rest);
    return lines;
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
    drawText(target, assets.font, page.title(), kTitleSize, kRowTextColour, kTitleCentre, true,
             kAreaWidth - 2.0f * kTitleMargin);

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
        if (row.field)
            drawField(target, assets.font, *row.field, i, lit);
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

    float top = notesTop(rows.size());
    for (const std::string& note : page.notes())
    {
        for (const std::string& line : wrapped(note))
        {
            drawText(target, assets.font, line, kNoteTextSize, kRowTextColour,
                     sf::Vector2f(kAreaWidth / 2.0f, top + kNotePitch / 2.0f), true);
            top += kNotePitch;
        }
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
