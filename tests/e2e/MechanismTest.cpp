#include "e2e/RunningGame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace
{
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kMagenta{255, 0, 255};
/// A part counts as seen, or as moved, with this many pixels of its colour, or changed.
constexpr int kEnoughPixels = 100;

struct MovingPart
{
    const char* name;
    Rgb colour;
    /// The part's visible surroundings on the table, metres: left, top, right, bottom.
    float left, top, right, bottom;
};

// Spinner arms are 1.35 m long about their centres; the walls and masks hide what reaches past
// the table's inner faces (x 3.875, y -2.875). The slider runs 0.8 m either way along a
// diagonal through (3.5, 0.5).
const MovingPart kMovingParts[] = {
    {"spinner at (2.85, -2.85)", kBlue, 2.1f, -2.87f, 3.6f, -2.1f},
    {"spinner at (3.85, -1.85)", kBlue, 3.1f, -2.6f, 3.87f, -1.1f},
    {"slider at (3.5, 0.5)", kMagenta, 2.6f, -0.4f, 3.87f, 0.87f},
};
} // namespace

TEST(Mechanisms, SpinnersAndSliderMoveOnScreenWithoutAnyInput)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const auto [first, drawn] = game.grabFirstAimedFrame();
    ASSERT_TRUE(drawn);

    // Watch for a few seconds: each part must show up in its colour (the slider spends part of
    // its run behind the right wall) and must change its surroundings since the first frame.
    constexpr std::size_t kParts = std::size(kMovingParts);
    std::array<int, kParts> mostColoured{};
    std::array<int, kParts> mostChanged{};
    const auto seenMoving = [&, &first = first](const Frame& frame)
    {
        bool all = true;
        for (std::size_t i = 0; i < kParts; ++i)
        {
            const MovingPart& part = kMovingParts[i];
            const PixelRect area =
                RunningGame::worldArea(frame, part.left, part.top, part.right, part.bottom);
            mostColoured[i] = std::max(mostColoured[i], frame.count(area, part.colour));
            mostChanged[i] = std::max(mostChanged[i], frame.countDifferences(first, area));
            all = all && mostColoured[i] >= kEnoughPixels && mostChanged[i] >= kEnoughPixels;
        }
        return all;
    };
    seenMoving(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.grabUntil(seenMoving, std::chrono::seconds(5));
    for (std::size_t i = 0; i < kParts; ++i)
    {
        EXPECT_GE(mostColoured[i], kEnoughPixels) << kMovingParts[i].name << " never showed up";
        EXPECT_GE(mostChanged[i], kEnoughPixels) << kMovingParts[i].name << " did not move";
    }

    EXPECT_TRUE(game.closeCleanly());
}
