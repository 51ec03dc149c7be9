/*
 * Turns row numbers into boxes in the menu's units, and a point back into a row and its part, with
 * the arrow boxes, field boxes and hit test all built on rowBox so that they move together.
 */
#include "menu/PageLayout.hpp"

#include "menu/MenuPage.hpp"

namespace pageLayout
{
sf::FloatRect rowBox(std::size_t index)
{
    return sf::FloatRect(kRowLeft, kFirstRowTop + kRowPitch * static_cast<float>(index), kRowWidth,
                         kRowHeight);
}

sf::FloatRect previousBox(std::size_t index)
{
    const sf::FloatRect row = rowBox(index);
    return sf::FloatRect(kPreviousLeft, row.top, kArrowWidth, row.height);
}

sf::FloatRect nextBox(std::size_t index)
{
    const sf::FloatRect row = rowBox(index);
    return sf::FloatRect(kNextLeft, row.top, kArrowWidth, row.height);
}

sf::FloatRect fieldBox(std::size_t index)
{
    const sf::FloatRect row = rowBox(index);
    return sf::FloatRect(kFieldLeft, row.top + kFieldInset, kFieldWidth, kFieldHeight);
}

// Four rows give 300 + 76 * 4 + 30 = 634.
float notesTop(std::size_t rowCount)
{
    return kFirstRowTop + kRowPitch * static_cast<float>(rowCount) + kNotesGap;
}

std::optional<RowHit> rowAt(std::size_t rowCount, sf::Vector2f point)
{
    for (std::size_t i = 0; i < rowCount; ++i)
    {
        // Rows are 64 high at a pitch of 76, so a point in the 12 units between two rows meets
        // neither.
        if (!rowBox(i).contains(point))
            continue;
        // The rows' kinds are not known here: x = 600 answers Previous even on an action.
        const RowPart part = previousBox(i).contains(point) ? RowPart::Previous
                             : nextBox(i).contains(point)   ? RowPart::Next
                                                            : RowPart::Body;
        return RowHit{i, part};
    }
    return std::nullopt;
}
} // namespace pageLayout
