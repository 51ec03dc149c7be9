/*
 * Draws the Replays screen from back to front: the dimmed table picture, the title, a window of
 * the listings, the marks for more of them, and Back. The screen object holds the scroll position
 * and the highlight, which are only read here. Listings are drawn by slot, a slot's listing being
 * the first one shown plus the slot's number. Each text goes through drawLine, which fits it to a
 * width before placing it.
 */
#include "menu/ReplaysDrawing.hpp"

#include "game/TableLayout.hpp"
#include "menu/MenuAssets.hpp"
#include "menu/PageDrawing.hpp"
#include "menu/PageLayout.hpp"
#include "menu/ReplaysScreen.hpp"
#include "menu/TitleMenu.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>

#include <string>

namespace
{
using namespace replaysLayout;

constexpr unsigned int kTitleSize = 80;
constexpr unsigned int kHeadingSize = 28;
constexpr unsigned int kDetailSize = 24;
constexpr unsigned int kBackSize = 36;
/// What darkens the table's picture behind the list.
const sf::Color kDim(0, 0, 0, 190);
const sf::Color kBand(0, 0, 0, 130);
/// The detail of a listing that cannot be played.
const sf::Color kProblemColour(255, 150, 130);
constexpr float kTextIndent = 24.0f;
/// The marks for more listings above and below, from the list's right edge.
constexpr float kMoreInset = 40.0f;
constexpr char kShortened[] = "...";

/// `string` at `size`, from `left` and centred up and down on `middle`, shortened to `width`.
void drawLine(sf::RenderTarget& target, const sf::Font& font, const std::string& string,
              unsigned int size, sf::Color colour, sf::Vector2f at, float width, bool centred)
{
    sf::Text text(string, font, size);
    std::string shown = string;
    // The whole text is measured first, so one that fits gets no dots. Otherwise one character
    // goes at a time and the dots count in the width: "abcd" is tried as "abc...", then "ab...".
    // The test for empty ends the loop even where the dots alone are too wide.
    while (!shown.empty() && text.getLocalBounds().width > width)
    {
        shown.pop_back();
        text.setString(shown + kShortened);
    }
    text.setFillColor(colour);
    // Measured after the shortening, since the origin must suit the text finally drawn. A text's
    // bounds need not start at zero, so their left and top go into the origin to put the visible
    // letters, not the text's own corner, at `at`.
    const sf::FloatRect bounds = text.getLocalBounds();
    const float x = centred ? bounds.left + bounds.width / 2.0f : bounds.left;
    text.setOrigin(x, bounds.top + bounds.height / 2.0f);
    text.setPosition(at);
    target.draw(text);
}

void drawBand(sf::RenderTarget& target, const sf::FloatRect& box, sf::Color colour)
{
    sf::RectangleShape band(sf::Vector2f(box.width, box.height));
    band.setPosition(box.left, box.top);
    band.setFillColor(colour);
    target.draw(band);
}
} // namespace

void drawReplays(sf::RenderTarget& target, const sf::View& view, const ReplaysScreen& screen,
                 const MenuAssets& assets)
{
    target.setView(view);
    sf::RectangleShape area(pageLayout::kAreaSize);
    area.setTexture(&assets.sheet);
    area.setTextureRect(layout::kTableCell);
    target.draw(area);
    // The same rectangle is drawn again as a plain dark sheet; with the texture still set, the
    // colour would tint the picture instead of covering it.
    area.setTexture(nullptr);
    area.setFillColor(kDim);
    target.draw(area);
    drawLine(target, assets.font, replaysText::kTitle, kTitleSize, kRowTextColour,
             pageLayout::kTitleCentre, pageLayout::kAreaWidth, true);

    const std::vector<ReplayListing>& listings = screen.listings();
    if (listings.empty())
    {
        // With no listings the message takes the first slot's place, and the loop below stops at
        // its first step.
        const sf::FloatRect box = slotBox(0);
        drawLine(target, assets.font, replaysText::kNone, kHeadingSize, kRowTextColour,
                 sf::Vector2f(box.left + box.width / 2.0f, box.top + box.height / 2.0f), box.width,
                 true);
    }
    for (std::size_t slot = 0; slot < ReplaysScreen::kShownListings; ++slot)
    {
        // `slot` gives the place on the screen and `index` the listing in it: with 3 as the first
        // shown, slot 2 holds listing 5. The highlight is compared with `index`, so it stays with
        // its listing as the list scrolls.
        const std::size_t index = screen.firstShown() + slot;
        if (index >= listings.size())
            break;
        const sf::FloatRect box = slotBox(slot);
        const bool lit = index == screen.highlighted();
        drawBand(target, box, lit ? kHighlightColour : kBand);
        const ListingText text = listingText(listings[index]);
        const sf::Color ink = lit ? kHighlightTextColour : kRowTextColour;
        // The highlight outweighs the problem colour: an unplayable listing is written in the dark
        // ink while lit, as its heading is.
        const sf::Color detailInk = lit || listings[index].isPlayable() ? ink : kProblemColour;
        // Leaves the indent on both sides and a strip for the marks, 2 * 24 + 40 = 88 units less
        // than the band.
        const float width = box.width - 2.0f * kTextIndent - kMoreInset;
        drawLine(target, assets.font, text.heading, kHeadingSize, ink,
                 sf::Vector2f(box.left + kTextIndent, box.top + box.height * 0.3f), width, false);
        drawLine(target, assets.font, text.detail, kDetailSize, detailInk,
                 sf::Vector2f(box.left + kTextIndent, box.top + box.height * 0.72f), width, false);
    }
    // Where the list goes on past what is shown.
    const float markX = kListingLeft + kListingWidth - kMoreInset / 2.0f - kTextIndent / 2.0f;
    if (screen.firstShown() > 0)
    {
        const sf::FloatRect top = slotBox(0);
        drawLine(target, assets.font, "^", kHeadingSize, kRowTextColour,
                 sf::Vector2f(markX, top.top + top.height / 2.0f), kMoreInset, true);
    }
    // When the last listing stands in the last slot the sum equals the size, and no mark is drawn.
    if (screen.firstShown() + ReplaysScreen::kShownListings < listings.size())
    {
        const sf::FloatRect bottom = slotBox(ReplaysScreen::kShownListings - 1);
        drawLine(target, assets.font, "v", kHeadingSize, kRowTextColour,
                 sf::Vector2f(markX, bottom.top + bottom.height / 2.0f), kMoreInset, true);
    }

    // Back has a fixed slot of its own, so it is drawn in the same place however many listings
    // there are.
    const sf::FloatRect back = slotBox(ReplaysScreen::kBackSlot);
    const bool lit = screen.isBackHighlighted();
    drawBand(target, back, lit ? kHighlightColour : kBand);
    drawLine(target, assets.font, menuText::kBack, kBackSize,
             lit ? kHighlightTextColour : kRowTextColour,
             sf::Vector2f(back.left + pageLayout::kLabelIndent, back.top + back.height / 2.0f),
             back.width, false);
}
