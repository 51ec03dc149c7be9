/*
 * Checks which row of a five-row menu page a point meets, and which part of that row, by running a
 * table of points through rowAt and comparing the hit, or the lack of one, with what is expected.
 */
#include "menu/PageLayout.hpp"

#include "menu/MenuPage.hpp"

#include <gtest/gtest.h>

TEST(PageLayout, APointMeetsTheRowUnderItAndAChoicesArrowsAndNothingBetweenRows)
{
    using pageLayout::rowAt;
    // The points step down by 76 a row: y 332 is in row 0, 408 in row 1 and 636, or 332 + 4 * 76,
    // in row 4. 370 lies midway between two rows and meets neither.
    const struct
    {
        sf::Vector2f point;
        std::optional<std::size_t> row;
        RowPart part;
    } cases[] = {
        {{400.0f, 332.0f}, 0, RowPart::Body},
        {{201.0f, 301.0f}, 0, RowPart::Body},
        {{620.0f, 332.0f}, 0, RowPart::Previous},
        {{940.0f, 408.0f}, 1, RowPart::Next},
        {{999.0f, 636.0f}, 4, RowPart::Body},
        {{400.0f, 370.0f}, std::nullopt, RowPart::Body},
        {{400.0f, 299.0f}, std::nullopt, RowPart::Body},
        {{150.0f, 332.0f}, std::nullopt, RowPart::Body},
        {{1001.0f, 332.0f}, std::nullopt, RowPart::Body},
        // A sixth row's place, on a page of five.
        {{400.0f, 712.0f}, std::nullopt, RowPart::Body},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        const std::optional<pageLayout::RowHit> hit = rowAt(5, c.point);
        // Ends the test on a mismatch, so the dereferences below find both values set.
        ASSERT_EQ(hit.has_value(), c.row.has_value());
        if (!hit)
            continue;
        EXPECT_EQ(hit->row, *c.row);
        EXPECT_EQ(hit->part, c.part);
    }
}
