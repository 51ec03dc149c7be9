#pragma once

#include "app/ReplayListing.hpp"
#include "menu/MenuPage.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// What a key, a click or the wheel did on the Replays screen.
struct ReplaysAnswer
{
    enum class Kind
    {
        Stay,
        /// Play the recording at `path`.
        Play,
        Back,
    };
    Kind kind = Kind::Stay;
    std::string path = {};
};

/// The Replays screen without its window: the recordings, newest first, with Back after them;
/// one of them highlighted, and the few that fit on the screen shown. Up and Down move the
/// highlight round, the shown part following it; the wheel scrolls the shown part. Enter or a
/// click plays a recording that can be played; one that cannot stays listed with its reason.
class ReplaysScreen
{
public:
    explicit ReplaysScreen(std::vector<ReplayListing> listed = {});

    ReplaysAnswer press(MenuKey key);
    /// Highlights the row in `slot` (a place on the screen: replaysLayout::slotAt), as the
    /// pointer over it does.
    void hover(std::size_t slot);
    ReplaysAnswer click(std::size_t slot);
    /// Scrolls the shown part by `notches` of the wheel: up for more than 0.
    void scroll(float notches);

    const std::vector<ReplayListing>& listings() const { return listed; }
    /// The highlighted row: a listing's index, or listings().size() for Back.
    std::size_t highlighted() const { return current; }
    /// The first listing shown; at most kShownListings follow it.
    std::size_t firstShown() const { return first; }
    bool isBackHighlighted() const { return current == listed.size(); }
    /// Highlights the listing of the recording at `path`, if it is listed.
    void highlight(const std::string& path);

    /// Listings shown at once.
    static constexpr std::size_t kShownListings = 7;
    /// The slot of Back, after the listings' slots.
    static constexpr std::size_t kBackSlot = kShownListings;

private:
    /// The row in `slot`; nothing for a slot with no listing in it.
    std::optional<std::size_t> rowIn(std::size_t slot) const;
    /// What taking the highlighted row does.
    ReplaysAnswer take() const;
    /// Scrolls so that a highlighted listing is shown.
    void follow();

    std::vector<ReplayListing> listed;
    std::size_t current = 0;
    std::size_t first = 0;
};

/// Where the Replays screen stands in the menu's 1200 x 900 area: a box for each listing shown,
/// one under another below the title, and Back under them, as a page's row.
namespace replaysLayout
{
constexpr float kListingLeft = 100.0f;
constexpr float kListingWidth = 1000.0f;
constexpr float kFirstListingTop = 190.0f;
constexpr float kListingHeight = 76.0f;
constexpr float kListingPitch = 84.0f;

/// The box of the listing in `slot`, or of Back for ReplaysScreen::kBackSlot.
sf::FloatRect slotBox(std::size_t slot);
/// The slot `point` meets; nothing between or off them.
std::optional<std::size_t> slotAt(sf::Vector2f point);
} // namespace replaysLayout

/// The Replays screen's texts.
namespace replaysText
{
inline const char* const kTitle = "Replays";
inline const char* const kNone = "No recordings yet: the matches you play are kept here";
} // namespace replaysText
