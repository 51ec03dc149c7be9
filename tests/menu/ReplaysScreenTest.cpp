/*
 * Exercises ReplaysScreen on made-up listings with keys, wheel, hover, clicks and the return to a
 * played recording. The screen keeps a highlight, on a listing or on Back, and a window of
 * kShownListings listings that starts at firstShown(); moving one can pull the other along. Hovers
 * and clicks name slots of that window, so a slot plus firstShown() gives the listing, and
 * replaysLayout turns points into slots.
 */
#include "menu/ReplaysScreen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Kind = ReplaysAnswer::Kind;

/// `count` listings, "0.replay" newest; those in `unplayable` with a reason.
std::vector<ReplayListing> listings(std::size_t count, std::vector<std::size_t> unplayable = {})
{
    std::vector<ReplayListing> made(count);
    for (std::size_t i = 0; i < count; ++i)
        made[i].path = std::to_string(i) + ".replay";
    // A problem text marks a listing as one that cannot be played. The indices must be below
    // `count`, as they are not checked here.
    for (const std::size_t i : unplayable)
        made[i].problem = "line 1: not a replay";
    return made;
}
} // namespace

TEST(ReplaysScreen, UpAndDownGoRoundThroughTheListAndBackWithTheShownPartFollowing)
{
    ReplaysScreen screen(listings(10));
    EXPECT_EQ(screen.highlighted(), 0u);
    EXPECT_EQ(screen.press(MenuKey::Up).kind, Kind::Stay);
    EXPECT_TRUE(screen.isBackHighlighted());
    EXPECT_EQ(screen.press(MenuKey::Up).kind, Kind::Stay);
    EXPECT_EQ(screen.highlighted(), 9u);
    // The last window of the ten: listing 9 sits in its bottom slot.
    EXPECT_EQ(screen.firstShown(), 10u - ReplaysScreen::kShownListings);
    const ReplaysAnswer played = screen.press(MenuKey::Enter);
    EXPECT_EQ(played.kind, Kind::Play);
    EXPECT_EQ(played.path, "9.replay");
    // From listing 9 the first Down reaches Back and the second goes round to listing 0.
    screen.press(MenuKey::Down);
    screen.press(MenuKey::Down);
    EXPECT_EQ(screen.highlighted(), 0u);
    EXPECT_EQ(screen.firstShown(), 0u);
    EXPECT_EQ(screen.press(MenuKey::Right).kind, Kind::Stay);
    EXPECT_EQ(screen.press(MenuKey::Back).kind, Kind::Back);
}

TEST(ReplaysScreen, TheWheelScrollsWithinTheListAndKeepsTheHighlightOnTheScreen)
{
    ReplaysScreen screen(listings(10));
    // A negative wheel step moves down the list. Listing 0 leaves the window, so the highlight is
    // carried to listing 2, the new top.
    screen.scroll(-2.0f);
    EXPECT_EQ(screen.firstShown(), 2u);
    EXPECT_EQ(screen.highlighted(), 2u);
    // Far more than the list has: the window stops where its bottom slot holds the last listing.
    screen.scroll(-50.0f);
    EXPECT_EQ(screen.firstShown(), 10u - ReplaysScreen::kShownListings);
    screen.scroll(1.0f);
    EXPECT_EQ(screen.firstShown(), 9u - ReplaysScreen::kShownListings);
    // Scrolled off the bottom of the screen, the highlight stays on its last listing.
    screen.highlight("9.replay");
    screen.scroll(50.0f);
    EXPECT_EQ(screen.firstShown(), 0u);
    EXPECT_EQ(screen.highlighted(), ReplaysScreen::kShownListings - 1);

    // A short list does not scroll.
    ReplaysScreen few(listings(3));
    few.scroll(-3.0f);
    EXPECT_EQ(few.firstShown(), 0u);
}

TEST(ReplaysScreen, ClicksAndHoverMeetTheListingsShownAndOneThatCannotBePlayedStays)
{
    ReplaysScreen screen(listings(10, {4}));
    screen.scroll(-2.0f);
    screen.hover(1);
    // With listing 2 at the top, slot 1 is listing 2 + 1 = 3.
    EXPECT_EQ(screen.highlighted(), 3u);
    // Slot 2 shows listing 4, which cannot be played: it is highlighted and stays.
    EXPECT_EQ(screen.click(2).kind, Kind::Stay);
    EXPECT_EQ(screen.highlighted(), 4u);
    EXPECT_EQ(screen.press(MenuKey::Enter).kind, Kind::Stay);
    const ReplaysAnswer played = screen.click(0);
    EXPECT_EQ(played.kind, Kind::Play);
    EXPECT_EQ(played.path, "2.replay");
    EXPECT_EQ(screen.click(ReplaysScreen::kBackSlot).kind, Kind::Back);

    // An empty list has only Back, and slots with nothing in them take nothing.
    ReplaysScreen empty;
    EXPECT_TRUE(empty.isBackHighlighted());
    EXPECT_EQ(empty.click(0).kind, Kind::Stay);
    EXPECT_EQ(empty.press(MenuKey::Down).kind, Kind::Stay);
    EXPECT_EQ(empty.press(MenuKey::Enter).kind, Kind::Back);

    // The layout finds each slot's middle, and nothing between two of them.
    for (std::size_t slot = 0; slot <= ReplaysScreen::kBackSlot; ++slot)
    {
        const sf::FloatRect box = replaysLayout::slotBox(slot);
        EXPECT_EQ(replaysLayout::slotAt({box.left + box.width / 2.0f, box.top + box.height / 2.0f}),
                  slot);
    }
    // A point 2 below the first slot's bottom edge falls in the gap before the second.
    const sf::FloatRect first = replaysLayout::slotBox(0);
    EXPECT_EQ(replaysLayout::slotAt({first.left + 10.0f, first.top + first.height + 2.0f}),
              std::nullopt);
}

TEST(ReplaysScreen, ComesBackOnTheRecordingJustPlayed)
{
    ReplaysScreen screen(listings(10));
    screen.highlight("8.replay");
    EXPECT_EQ(screen.highlighted(), 8u);
    // Together these two say that listing 8 is inside the window, wherever in it that may be.
    EXPECT_GE(8u, screen.firstShown());
    EXPECT_LT(8u, screen.firstShown() + ReplaysScreen::kShownListings);
    // A path that is not in the list leaves the highlight where it was.
    screen.highlight("gone.replay");
    EXPECT_EQ(screen.highlighted(), 8u);
}
