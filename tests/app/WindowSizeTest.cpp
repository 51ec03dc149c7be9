#include "app/WindowSize.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>

namespace
{
const sf::Vector2u kLargest(1200, 900);

struct SizeCase
{
    const char* name;
    std::optional<sf::IntRect> workArea;
    sf::Vector2u desktop;
    std::optional<sf::Vector2u> wanted;
    sf::Vector2u expected;
};

void PrintTo(const SizeCase& shown, std::ostream* out)
{
    *out << shown.name;
}

class WindowSizeFor : public ::testing::TestWithParam<SizeCase>
{
};

const SizeCase kSizeCases[] = {
    // No work area known: the screen less a margin for panels, and a frame's room around.
    {"LaptopWithoutWorkArea", std::nullopt, {1366, 768}, std::nullopt, {884, 663}},
    {"NetbookWithoutWorkArea", std::nullopt, {1024, 600}, std::nullopt, {660, 495}},
    {"LargeScreenStopsAtTheGamesOwnSize", std::nullopt, {1920, 1080}, std::nullopt, {1200, 900}},
    {"TheTestsScreenKeepsTheGamesOwnSize", std::nullopt, {1280, 1024}, std::nullopt, {1200, 900}},
    // A work area with a panel along the top, and one spanning two screens side by side.
    {"LaptopWithATopPanel", sf::IntRect(0, 27, 1366, 741), {1366, 768}, std::nullopt, {932, 699}},
    {"WorkAreaOverTwoScreensIsCutToThisOne",
     sf::IntRect(0, 0, 3286, 1000),
     {1366, 768},
     std::nullopt,
     {968, 726}},
    {"WorkAreaOutsideTheScreenIsIgnored",
     sf::IntRect(2000, 0, 800, 600),
     {1366, 768},
     std::nullopt,
     {884, 663}},
    // A size the player chose: kept when it fits, larger than the game's own included, and
    // shrunk in proportion when it does not.
    {"ChosenLargerSizeThatFits",
     sf::IntRect(0, 0, 1920, 1050),
     {1920, 1080},
     sf::Vector2u(1600, 1000),
     {1600, 1000}},
    {"ChosenSizeTooLargeShrinksInProportion",
     std::nullopt,
     {1366, 768},
     sf::Vector2u(1600, 1200),
     {885, 664}},
    {"ChosenWideSizeShrinksInItsOwnProportion",
     std::nullopt,
     {1366, 768},
     sf::Vector2u(1600, 800),
     {1318, 659}},
    {"ChosenEmptySizeIsTheLargest", std::nullopt, {1366, 768}, sf::Vector2u(0, 0), {884, 663}},
    // However small the screen, a window of some use.
    {"TinyScreen", std::nullopt, {200, 100}, std::nullopt, {320, 240}},
};
} // namespace

TEST_P(WindowSizeFor, IsTheLargestFittingOneOrTheChosenOne)
{
    const SizeCase& given = GetParam();
    const sf::IntRect room = windowRoom(given.workArea, given.desktop);
    const sf::Vector2u size = fittingWindowSize(room, kLargest, given.wanted);
    EXPECT_EQ(size.x, given.expected.x);
    EXPECT_EQ(size.y, given.expected.y);

    // Centred in its room with a frame's room around it, where there is room: a frame's
    // 40 pixels of height and 16 of width, from the corner asked for, stay inside.
    const sf::Vector2i at = centredWindowPosition(room, size);
    if (size.x + 16 <= static_cast<unsigned int>(room.width) &&
        size.y + 40 <= static_cast<unsigned int>(room.height))
    {
        EXPECT_GE(at.x, room.left);
        EXPECT_GE(at.y, room.top);
        EXPECT_LE(at.x + static_cast<int>(size.x) + 16, room.left + room.width);
        EXPECT_LE(at.y + static_cast<int>(size.y) + 40, room.top + room.height);
        EXPECT_LE(std::abs((at.y - room.top) -
                           (room.top + room.height - at.y - static_cast<int>(size.y) - 40)),
                  1);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowSizeFor, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info)
                         { return std::string(info.param.name); });
