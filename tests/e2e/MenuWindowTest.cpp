#include "e2e/RunningGame.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

// The menu's window on a laptop's 1366 x 768 screen: it opens at the largest 4:3 size that fits,
// and F11 flips it to fullscreen and back, the menu and the table keeping their proportions.

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

const char* const kLaptopScreen = "1366x768x24";
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
/// Where the table's 4:3 view begins on the fullscreen window, between bars.
constexpr int kViewLeft = (kScreenWidth - kScreenHeight * 4 / 3) / 2;
constexpr seconds kLineTimeout{10};
constexpr milliseconds kScreenTimeout{5000};

/// The highlighted row's band (menu/PageDrawing.hpp) and the table's masks and clear colour.
constexpr Rgb kHighlight{240, 200, 80};
constexpr Rgb kMaskGrey{127, 127, 127};
constexpr Rgb kClearWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
/// The menu's rows are 800 of its 1200 x 900 units wide, from 200 in.
constexpr float kMenuWidth = 1200.0f;
constexpr float kMenuHeight = 900.0f;
constexpr float kRowLeft = 200.0f;
constexpr float kRowWidth = 800.0f;

void tap(RunningGame& game, std::initializer_list<unsigned long> keys)
{
    for (const unsigned long key : keys)
    {
        game.x().tapKey(key);
        std::this_thread::sleep_for(milliseconds(60));
    }
}

/// The columns from the first to the last that hold the highlight's colour; {-1, -1} for none.
std::pair<int, int> highlightColumns(const Frame& frame)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.at(x, y) == kHighlight)
            {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

/// Waits for the menu's highlighted row to stand where the menu's area, letterboxed in a window
/// the size of the frame, puts it: its band from 200 to 1000 of the area's 1200 units across.
::testing::AssertionResult showsTheMenuInProportion(RunningGame& game)
{
    std::pair<int, int> columns;
    float expectedLeft = 0.0f;
    float expectedRight = 0.0f;
    const auto [frame, found] = game.grabUntil(
        [&](const Frame& shown)
        {
            const float scale = std::min(static_cast<float>(shown.width()) / kMenuWidth,
                                         static_cast<float>(shown.height()) / kMenuHeight);
            const float left = (static_cast<float>(shown.width()) - kMenuWidth * scale) / 2.0f;
            expectedLeft = left + kRowLeft * scale;
            expectedRight = left + (kRowLeft + kRowWidth) * scale;
            columns = highlightColumns(shown);
            return std::abs(static_cast<float>(columns.first) - expectedLeft) <= 2.0f &&
                   std::abs(static_cast<float>(columns.second + 1) - expectedRight) <= 2.0f;
        },
        kScreenTimeout);
    if (found)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the highlight spans columns " << columns.first << " to " << columns.second
           << " of a " << frame.width() << " x " << frame.height() << " frame, not " << expectedLeft
           << " to " << expectedRight << "\n"
           << game.trace();
}

::testing::AssertionResult liesOnTheScreen(const PixelRect& placed)
{
    if (placed.width > 0 && placed.height > 0 && placed.left >= 0 && placed.top >= 0 &&
        placed.left + placed.width <= kScreenWidth && placed.top + placed.height <= kScreenHeight)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << placed.width << " x " << placed.height << " at (" << placed.left << ", " << placed.top
           << ") is not within the screen";
}

/// Play the bot, as the menu offers it first, with its first level and rules.
void startTheBotsMatch(RunningGame& game)
{
    tap(game, {XK_Return});
    std::this_thread::sleep_for(milliseconds(200));
    tap(game, {XK_Return});
}
} // namespace

TEST(MenuWindow, OnALaptopScreenTheWholeWindowAndTheMatchsHudAreOnTheScreen)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"}, {}, gameBinary(), kLaptopScreen);
    ASSERT_TRUE(game.startUpOnMenu());
    const PixelRect opened = game.openedAt();
    EXPECT_TRUE(liesOnTheScreen(opened));
    EXPECT_EQ(opened.width * 3, opened.height * 4) << opened.width << " x " << opened.height;
    // As large as fits: the next 4:3 size up, a tenth taller, would not.
    EXPECT_GT(opened.height * 11 / 10, kScreenHeight - 100);
    ASSERT_TRUE(showsTheMenuInProportion(game));

    startTheBotsMatch(game);
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    ASSERT_EQ(aimed.width(), opened.width);
    ASSERT_EQ(aimed.height(), opened.height);
    // The HUD at the view's bottom: the status line's white text in the grey band, and the
    // message line's "You break" below it (app/StoryPanel.cpp's colour), near the window's last
    // rows.
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.3f, -1.0f, 2.6f), kClearWhite),
              50);
    constexpr Rgb kMessage{255, 255, 170};
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.78f, -3.0f, 2.98f), kMessage), 20)
        << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(MenuWindow, F11FlipsTheMenuThePauseAndTheTableToFullscreenAndBackInProportion)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"}, {}, gameBinary(), kLaptopScreen);
    ASSERT_TRUE(game.startUpOnMenu());
    const PixelRect windowed = game.openedAt();

    // The menu: the whole screen, the menu between black bars. F11 held past the keyboard's
    // repeat delay flips it once: the fullscreen window stays the one it made.
    game.x().pressKey(XK_F11);
    ASSERT_TRUE(game.waitForWindowOfSize(kScreenWidth, kScreenHeight));
    const WindowId fullscreen = game.window();
    std::this_thread::sleep_for(milliseconds(1200));
    game.x().releaseKey(XK_F11);
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(game.x().waitForWindow("Velmora", milliseconds(100)), fullscreen);
    EXPECT_EQ(game.x().placement(fullscreen).width, kScreenWidth);
    EXPECT_TRUE(liesOnTheScreen(game.x().placement(game.window())));
    ASSERT_TRUE(showsTheMenuInProportion(game));
    EXPECT_EQ(game.grab().at(20, kScreenHeight / 2), kBlack);

    // A game started fullscreen shows its table between the clear colour's bars, its own masks at
    // the view's edges; F11 makes it a window of the size it had, the table filling it.
    startTheBotsMatch(game);
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    const auto [full, bars] = game.grabUntil(
        [](const Frame& frame)
        {
            return frame.width() == kScreenWidth &&
                   frame.count(PixelRect{0, 0, kViewLeft - 1, frame.height()}, kClearWhite) ==
                       (kViewLeft - 1) * frame.height() &&
                   frame.at(kViewLeft + 2, kScreenHeight / 3) == kMaskGrey;
        },
        kScreenTimeout);
    EXPECT_TRUE(bars) << game.trace();
    tap(game, {XK_F11});
    ASSERT_TRUE(game.waitForWindowOfSize(windowed.width, windowed.height));
    ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    EXPECT_EQ(game.grab().at(2, windowed.height / 3), kMaskGrey);

    // The pause flips too, and the menu it goes back to stays as it is left.
    tap(game, {XK_Escape});
    std::this_thread::sleep_for(milliseconds(200));
    tap(game, {XK_F11});
    ASSERT_TRUE(game.waitForWindowOfSize(kScreenWidth, kScreenHeight));
    ASSERT_TRUE(showsTheMenuInProportion(game));
    tap(game, {XK_F11});
    ASSERT_TRUE(game.waitForWindowOfSize(windowed.width, windowed.height));
    ASSERT_TRUE(showsTheMenuInProportion(game));
    EXPECT_TRUE(game.closeCleanly());
}
