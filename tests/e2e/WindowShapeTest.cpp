#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>

// The window resized as a window manager resizes it: the game shows its whole 9 x 6.75 m area in
// proportion, as large as it fits and centred, with the clear colour around it.

namespace
{
constexpr std::chrono::seconds kRedrawTimeout{10};

constexpr float kViewWidth = 9.0f;
constexpr float kViewHeight = 6.75f;
/// The walls' outer faces, metres: the grey masks reach them from the edges of the view.
constexpr float kTableLeft = -4.125f;
constexpr float kTableRight = 4.125f;
constexpr float kTableTop = -3.125f;
constexpr float kTableBottom = 1.125f;
/// A row and a column that cross the walls with nothing drawn over the masks on the way from
/// the view's edges (the texts and the charge bar lie elsewhere).
constexpr float kRowY = -1.0f;
constexpr float kColumnX = 2.0f;

/// The window's clear colour and the masks' grey.
constexpr Rgb kClearWhite{255, 255, 255};
constexpr Rgb kMaskGrey{127, 127, 127};

/// Where the view should stand in a window of the given size, in pixels, worked out here from
/// the sizes alone.
struct Shown
{
    float left;
    float top;
    /// Pixels per metre.
    float scale;

    float x(float metres) const { return left + (metres + kViewWidth / 2.0f) * scale; }
    float y(float metres) const { return top + (metres + kViewHeight / 2.0f) * scale; }
    int right() const { return static_cast<int>(std::lround(left + kViewWidth * scale)); }
    int bottom() const { return static_cast<int>(std::lround(top + kViewHeight * scale)); }
};

Shown expectedView(int width, int height)
{
    const float scale =
        std::min(static_cast<float>(width) / kViewWidth, static_cast<float>(height) / kViewHeight);
    return Shown{(static_cast<float>(width) - kViewWidth * scale) / 2.0f,
                 (static_cast<float>(height) - kViewHeight * scale) / 2.0f, scale};
}

int area(const PixelRect& rect)
{
    return std::max(rect.width, 0) * std::max(rect.height, 0);
}

/// The bars around the view, a pixel short of its edges for rounding: all of the clear colour.
bool barsAreClear(const Frame& frame, const Shown& shown)
{
    const int left = static_cast<int>(std::lround(shown.left));
    const int top = static_cast<int>(std::lround(shown.top));
    const PixelRect bars[] = {
        {0, 0, left - 1, frame.height()},
        {shown.right() + 1, 0, frame.width() - shown.right() - 1, frame.height()},
        {0, 0, frame.width(), top - 1},
        {0, shown.bottom() + 1, frame.width(), frame.height() - shown.bottom() - 1},
    };
    return std::all_of(std::begin(bars), std::end(bars),
                       [&frame](const PixelRect& bar)
                       { return frame.count(bar, kClearWhite) == area(bar); });
}

/// The view's outermost pixels, a pixel inside its edges: all mask grey. Along the bottom edge
/// only the right half, as the score text's descenders reach the edge on the left.
bool edgesAreGrey(const Frame& frame, const Shown& shown)
{
    const int left = static_cast<int>(std::lround(shown.left)) + 1;
    const int top = static_cast<int>(std::lround(shown.top)) + 1;
    const int right = shown.right() - 2;
    const int bottom = shown.bottom() - 2;
    const int middle = static_cast<int>(std::lround(shown.x(0.0f)));
    const PixelRect edges[] = {
        {left, top, 1, bottom - top},
        {right, top, 1, bottom - top},
        {left, top, right - left, 1},
        {middle, bottom, right - middle, 1},
    };
    return std::all_of(std::begin(edges), std::end(edges),
                       [&frame](const PixelRect& edge)
                       { return frame.count(edge, kMaskGrey) == area(edge); });
}

/// The first pixel, walking from `from` by `step` along x or y, that is not mask grey.
int firstNotGrey(const Frame& frame, int x, int y, int stepX, int stepY)
{
    while (x >= 0 && y >= 0 && x < frame.width() && y < frame.height() &&
           frame.at(x, y) == kMaskGrey)
    {
        x += stepX;
        y += stepY;
    }
    return stepX != 0 ? x : y;
}

/// The table's outline between the masks, in pixels: left, right, top and bottom outer faces.
struct Outline
{
    int left;
    int right;
    int top;
    int bottom;
};

Outline measureTable(const Frame& frame, const Shown& shown)
{
    const int row = static_cast<int>(std::lround(shown.y(kRowY)));
    const int column = static_cast<int>(std::lround(shown.x(kColumnX)));
    const int left = static_cast<int>(std::lround(shown.left)) + 1;
    const int top = static_cast<int>(std::lround(shown.top)) + 1;
    return Outline{firstNotGrey(frame, left, row, 1, 0),
                   firstNotGrey(frame, shown.right() - 2, row, -1, 0) + 1,
                   firstNotGrey(frame, column, top, 0, 1),
                   firstNotGrey(frame, column, shown.bottom() - 2, 0, -1) + 1};
}

std::string describe(const Frame& frame, const Shown& shown)
{
    const Outline table = measureTable(frame, shown);
    std::ostringstream text;
    text << "frame " << frame.width() << " x " << frame.height() << ", view expected from ("
         << shown.left << ", " << shown.top << ") at " << shown.scale
         << " px/m; table measured from x " << table.left << " to " << table.right << ", y "
         << table.top << " to " << table.bottom << "; pixel (0, 0) " << int(frame.at(0, 0).r) << ","
         << int(frame.at(0, 0).g) << "," << int(frame.at(0, 0).b);
    return text.str();
}

/// Checks that the table's outline stands where the expected view puts it, within a pixel and a
/// half, so that its width and height keep their proportions.
void expectTableInProportion(const Frame& frame, const Shown& shown)
{
    SCOPED_TRACE(describe(frame, shown));
    const Outline table = measureTable(frame, shown);
    constexpr float kPixelTolerance = 1.5f;
    EXPECT_NEAR(static_cast<float>(table.left), shown.x(kTableLeft), kPixelTolerance);
    EXPECT_NEAR(static_cast<float>(table.right), shown.x(kTableRight), kPixelTolerance);
    EXPECT_NEAR(static_cast<float>(table.top), shown.y(kTableTop), kPixelTolerance);
    EXPECT_NEAR(static_cast<float>(table.bottom), shown.y(kTableBottom), kPixelTolerance);
    const float width = static_cast<float>(table.right - table.left);
    const float height = static_cast<float>(table.bottom - table.top);
    EXPECT_NEAR(width / height, (kTableRight - kTableLeft) / (kTableBottom - kTableTop), 0.02f);
}

/// Resizes the game's window and waits for a frame of the new size drawn with the expected view.
std::pair<Frame, bool> resizeAndGrab(RunningGame& game, int width, int height)
{
    const Shown shown = expectedView(width, height);
    if (!game.x().resize(game.window(), static_cast<unsigned int>(width),
                         static_cast<unsigned int>(height)))
        return {Frame(), false};
    return game.grabUntil(
        [&](const Frame& frame)
        {
            return frame.width() == width && frame.height() == height &&
                   barsAreClear(frame, shown) && edgesAreGrey(frame, shown);
        },
        kRedrawTimeout);
}
} // namespace

TEST(WindowShape, KeepsTheTableInProportionBetweenBarsOfTheClearColour)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const auto [start, drawn] = game.grabFirstAimedFrame();
    ASSERT_TRUE(drawn) << game.trace();

    // At the start size the view fills the window.
    const Shown whole = expectedView(1200, 900);
    EXPECT_TRUE(edgesAreGrey(start, whole)) << describe(start, whole);
    EXPECT_EQ(start.at(0, 0), kMaskGrey);
    EXPECT_EQ(start.at(1199, 899), kMaskGrey);
    expectTableInProportion(start, whole);

    struct Size
    {
        const char* name;
        int width;
        int height;
    };
    const Size sizes[] = {
        {"wider: bars left and right", 1280, 600},
        {"taller: bars above and below", 800, 1000},
        {"the start size again", 1200, 900},
    };
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(size.name);
        const Shown shown = expectedView(size.width, size.height);
        const auto [frame, accepted] = resizeAndGrab(game, size.width, size.height);
        ASSERT_TRUE(accepted) << (frame.empty() ? "no frame" : describe(frame, shown)) << "\n"
                              << game.trace();
        expectTableInProportion(frame, shown);
        if (size.width == 1200 && size.height == 900)
        {
            // Back at the start size, the picture is the start's, pixel for pixel, wherever
            // nothing moves: the top left of the table with the cue ball, the aim line and the
            // trapdoors' trigger, and the texts and the charge bar below it.
            const PixelRect stillAreas[] = {{0, 0, 600, 370}, {0, 600, 1200, 300}};
            for (const PixelRect& still : stillAreas)
                EXPECT_EQ(frame.countDifferences(start, still), 0);
        }
        // The aim line, from the cue ball towards the rack, is drawn where the view puts it.
        const int lineLeft = static_cast<int>(std::lround(shown.x(-2.55f)));
        const int lineRight = static_cast<int>(std::lround(shown.x(1.3f)));
        const int lineTop = static_cast<int>(std::lround(shown.y(-1.04f)));
        const int lineBottom = static_cast<int>(std::lround(shown.y(-0.96f)));
        const PixelRect aimBand{lineLeft, lineTop, lineRight - lineLeft, lineBottom - lineTop + 1};
        EXPECT_GE(frame.count(aimBand, kAimRed), (lineRight - lineLeft) / 2);
    }
    EXPECT_TRUE(game.closeCleanly());
}
