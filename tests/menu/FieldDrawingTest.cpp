// A page's text field drawn into a real render texture and read back: its box, its caret, and why
// it refused an edit, beside it.

#include "menu/MenuAssets.hpp"
#include "menu/MenuPage.hpp"
#include "menu/PageDrawing.hpp"
#include "menu/PageLayout.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/// The field's row drawn highlighted, on a page of its own, read back.
sf::Image drawn(const TextField& field, const MenuAssets& assets)
{
    MenuRow row{"Address"};
    row.field = field;
    const MenuPage page("Join a match", {row, {"Join"}});
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(static_cast<unsigned int>(pageLayout::kAreaWidth),
                              static_cast<unsigned int>(pageLayout::kAreaHeight)));
    target.clear(sf::Color::Black);
    drawPage(target,
             sf::View(sf::FloatRect(0.0f, 0.0f, pageLayout::kAreaWidth, pageLayout::kAreaHeight)),
             page, assets, PageBackdrop::OverTable);
    target.display();
    return target.getTexture().copyToImage();
}

/// Pixels of `image` in `box` for which `wanted` holds.
template <class Wanted> int count(const sf::Image& image, sf::FloatRect box, Wanted wanted)
{
    int found = 0;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.top + box.height); ++y)
        for (int x = static_cast<int>(box.left); x < static_cast<int>(box.left + box.width); ++x)
            found +=
                wanted(image.getPixel(static_cast<unsigned int>(x), static_cast<unsigned int>(y)))
                    ? 1
                    : 0;
    return found;
}

bool dark(sf::Color colour)
{
    return colour.r < 60 && colour.g < 60 && colour.b < 60;
}
bool reddish(sf::Color colour)
{
    return colour.r > colour.g + 60 && colour.r > colour.b + 60;
}
} // namespace

TEST(FieldDrawing, TheFocusedFieldShowsItsTextAroundTheCaretInsideItsBoxAndWhyItRefusedUnderIt)
{
    using namespace pageLayout;
    const MenuAssets assets("assets/");
    const sf::FloatRect box = fieldBox(0);
    const sf::FloatRect row = rowBox(0);
    // The letters are all as wide; the text starts two insets in.
    const float advance = assets.font.getGlyph(U'M', kFieldTextSize, false).advance;
    ASSERT_GT(advance, 0.0f);
    const float textLeft = box.left + 2.0f * kFieldInset;
    const auto caretStrip = [&box, textLeft, advance](std::size_t column)
    {
        return sf::FloatRect(textLeft + advance * static_cast<float>(column) - 1.0f,
                             box.top + kFieldInset, 3.0f, box.height - 2.0f * kFieldInset);
    };
    // Under the box, from the row's left to past the box's right.
    const sf::FloatRect underBox(row.left, box.top + box.height, row.width,
                                 row.top + row.height - box.top - box.height);
    // The band right of the box, where no text of the field may stand.
    const sf::FloatRect pastBox(box.left + box.width + 4.0f, row.top, 14.0f, row.height);

    TextField field(fieldRules::address(), "10.0.0.1");
    const sf::Image plain = drawn(field, assets);
    EXPECT_GT(count(plain, box, [](sf::Color c) { return c == sf::Color::White; }),
              static_cast<int>(box.width * box.height * 0.7f))
        << "the focused field's box is white";
    EXPECT_GE(count(plain, caretStrip(8), dark), 25) << "the caret after the text";
    EXPECT_EQ(count(plain, caretStrip(10), dark), 0) << "nothing past the text";
    EXPECT_EQ(count(plain, underBox, reddish), 0) << "no refusal before one";

    field.type(U'#');
    const sf::Image refused = drawn(field, assets);
    EXPECT_GT(count(refused, underBox, reddish), 100) << "why the '#' was refused";
    EXPECT_GE(count(refused, caretStrip(8), dark), 25) << "the caret stays";

    // A text longer than the box shows its end, the caret in the box.
    TextField longer(fieldRules::address(), std::string(40, '.'));
    const sf::Image scrolled = drawn(longer, assets);
    const std::size_t columns =
        static_cast<std::size_t>((box.width - 4.0f * kFieldInset) / advance);
    EXPECT_GE(count(scrolled, caretStrip(columns - 1), dark), 25) << "the caret at the end";
    EXPECT_EQ(count(scrolled, pastBox, dark), 0) << "the text ran out of its box";
}
