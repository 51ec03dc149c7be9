/*
 * Keeps a highlighted row and a scroll position over a list of recordings, and answers keys,
 * clicks and the wheel. Rows count through the whole list, with the row after the last listing
 * standing for Back; slots count places on the screen, and a slot becomes a row by adding the
 * first listing shown. Keys move the highlight and pull the shown part after it, while the wheel
 * moves the shown part and pulls the highlight.
 */
#include "menu/ReplaysScreen.hpp"

#include "menu/PageLayout.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

ReplaysScreen::ReplaysScreen(std::vector<ReplayListing> listed) : listed(std::move(listed)) {}

ReplaysAnswer ReplaysScreen::press(MenuKey key)
{
    const std::size_t count = listed.size() + 1;
    switch (key)
    {
    case MenuKey::Up:
        // Adding count first keeps the unsigned value from wrapping below zero: with 3 listings
        // count is 4, and Up from row 0 gives (0 + 4 - 1) % 4 = 3, which is Back.
        current = (current + count - 1) % count;
        follow();
        break;
    case MenuKey::Down:
        current = (current + 1) % count;
        follow();
        break;
    case MenuKey::Left:
    case MenuKey::Right:
        break;
    case MenuKey::Enter:
        return take();
    case MenuKey::Back:
        return ReplaysAnswer{ReplaysAnswer::Kind::Back};
    }
    return {};
}

std::optional<std::size_t> ReplaysScreen::rowIn(std::size_t slot) const
{
    if (slot == kBackSlot)
        return listed.size();
    if (slot < kBackSlot && first + slot < listed.size())
        return first + slot;
    return std::nullopt;
}

void ReplaysScreen::hover(std::size_t slot)
{
    if (const std::optional<std::size_t> row = rowIn(slot))
        current = *row;
}

ReplaysAnswer ReplaysScreen::click(std::size_t slot)
{
    const std::optional<std::size_t> row = rowIn(slot);
    if (!row)
        return {};
    current = *row;
    return take();
}

void ReplaysScreen::scroll(float notches)
{
    const long steps = std::lround(notches);
    // The furthest scroll still fills the screen: 10 listings give 10 - 7 = 3. A list that fits
    // cannot scroll, and the test keeps the unsigned subtraction from wrapping.
    const std::size_t most = listed.size() > kShownListings ? listed.size() - kShownListings : 0;
    const long moved = static_cast<long>(first) - steps;
    first = static_cast<std::size_t>(std::clamp(moved, 0l, static_cast<long>(most)));
    // A highlighted listing scrolled off is brought back onto the screen.
    if (current < listed.size())
        current = std::clamp(current, first, first + kShownListings - 1);
}

void ReplaysScreen::highlight(const std::string& path)
{
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        if (listed[i].path == path)
        {
            current = i;
            follow();
        }
    }
}

ReplaysAnswer ReplaysScreen::take() const
{
    if (current == listed.size())
        return ReplaysAnswer{ReplaysAnswer::Kind::Back};
    if (!listed[current].isPlayable())
        return {};
    return ReplaysAnswer{ReplaysAnswer::Kind::Play, listed[current].path};
}

void ReplaysScreen::follow()
{
    // Back has a slot of its own outside the scrolled part, so reaching it leaves the listings
    // where they are.
    if (current >= listed.size())
        return;
    // Scrolls as little as will do: with rows 0 to 6 shown, highlighting row 9 sets first to 9 + 1
    // - 7 = 3.
    if (current < first)
        first = current;
    else if (current >= first + kShownListings)
        first = current + 1 - kShownListings;
}

namespace replaysLayout
{
sf::FloatRect slotBox(std::size_t slot)
{
    const float top = kFirstListingTop + kListingPitch * static_cast<float>(slot);
    // Back's box is lower than a listing's slot top so that both would end at the same height:
    // slot 7 starts at 190 + 84 * 7 = 778 and ends at 854.
    if (slot >= ReplaysScreen::kBackSlot)
        return sf::FloatRect(pageLayout::kRowLeft, top + (kListingHeight - pageLayout::kRowHeight),
                             pageLayout::kRowWidth, pageLayout::kRowHeight);
    return sf::FloatRect(kListingLeft, top, kListingWidth, kListingHeight);
}

std::optional<std::size_t> slotAt(sf::Vector2f point)
{
    for (std::size_t slot = 0; slot <= ReplaysScreen::kBackSlot; ++slot)
    {
        if (slotBox(slot).contains(point))
            return slot;
    }
    return std::nullopt;
}
} // namespace replaysLayout
