#include "e2e/RunningGame.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kEffectTimeout{3};

/// The values of the "Charging... " lines among `lines`, from index `from` on.
std::vector<double> chargingValues(const std::vector<std::string>& lines, std::size_t from)
{
    const std::string prefix = "Charging... ";
    std::vector<double> values;
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            values.push_back(std::stod(lines[i].substr(prefix.size())));
    }
    return values;
}

/// Index of the first line equal to `text` at `from` or later; lines.size() when there is none.
std::size_t findLine(const std::vector<std::string>& lines, const std::string& text,
                     std::size_t from)
{
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        if (lines[i] == text)
            return i;
    }
    return lines.size();
}
} // namespace

TEST(Shot, HoldingSpaceChargesInHundredthsAndReleasingItFiresTheWhiteBall)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << "no aim line from the white ball towards the rack";

    const std::size_t from = game.process().lineCount();
    game.x().pressKey(XK_space);
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_TRUE(game.process().waitForLine("Charging... 0.01", kEffectTimeout, from))
        << game.trace();
    ASSERT_TRUE(game.process().waitForLine("Charging... 0.02", kEffectTimeout, from))
        << game.trace();
    game.x().releaseKey(XK_space);

    // Once the ball moves, the aim line is no longer drawn.
    const auto [moving, lineGone] = game.grabUntil(
        [](const Frame& frame) { return frame.count(aimLineBand(frame), kAimRed) < 20; },
        kEffectTimeout);
    EXPECT_TRUE(lineGone) << moving.count(aimLineBand(moving), kAimRed)
                          << " aim-line pixels still shown after the release";

    // The ball has left its spot: the upper half of its start area (above the aim line's band)
    // no longer shows it.
    const PixelRect ballTop = RunningGame::worldArea(aimed, -2.9f, -1.15f, -2.6f, -1.05f);
    const auto [later, ballLeft] =
        game.grabUntil([&aimed = aimed, &ballTop](const Frame& frame)
                       { return frame.countDifferences(aimed, ballTop) > 100; },
                       kEffectTimeout);
    EXPECT_TRUE(ballLeft) << "only " << later.countDifferences(aimed, ballTop)
                          << " pixels of the white ball's start area changed";

    // Every update with Space held added exactly 0.01; the release stopped the charging.
    const std::vector<double> values = chargingValues(game.process().lines(), from);
    ASSERT_GE(values.size(), 2u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], 0.01 * static_cast<double>(i + 1), 1e-5) << "line " << i;
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(chargingValues(game.process().lines(), from).size(), values.size()) << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(Cube, DrivenUpAndLeftReachesTheTopLeftPocketAndIsSentBackToItsStart)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());

    const std::size_t from = game.process().lineCount();
    game.x().pressKey(XK_w);
    game.x().pressKey(XK_a);
    const bool pocketed =
        game.process().waitForLine("pocket sensor handling, pocketed -1", seconds(15), from);
    game.x().releaseKey(XK_w);
    game.x().releaseKey(XK_a);
    ASSERT_TRUE(pocketed) << game.trace();

    // The pocket hands the cube to its respawn right after the pocket line.
    ASSERT_TRUE(game.process().waitForLine("Respawn?", kEffectTimeout, from)) << game.trace();
    const std::vector<std::string> lines = game.process().lines();
    const std::size_t pocketLine = findLine(lines, "pocket sensor handling, pocketed -1", from);
    EXPECT_EQ(findLine(lines, "Respawn?", from), pocketLine + 1) << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(Focus, KeysLetGoOfInAnotherWindowStopTheCubeAndFireTheCharge)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown);
    // Beside the game's window (1200 x 900 at the screen's top-left), so it hides none of it.
    const WindowId other = game.x().openOtherWindow(1208, 912);
    ASSERT_NE(other, 0u);

    // The cube drives towards the top-left pocket, which it reaches in about four seconds, and
    // a shot charges.
    const std::size_t from = game.process().lineCount();
    game.x().pressKey(XK_w);
    game.x().pressKey(XK_a);
    game.x().pressKey(XK_space);
    ASSERT_TRUE(game.process().waitForLine("Charging... 0.05", kEffectTimeout, from))
        << game.trace();

    // The player switches to the other window and lets go of the keys there, so the game never
    // sees them released; then comes back.
    ASSERT_TRUE(game.x().moveFocus(other));
    game.x().releaseKey(XK_w);
    game.x().releaseKey(XK_a);
    game.x().releaseKey(XK_space);
    ASSERT_TRUE(game.x().moveFocus(game.window()));

    // The charge was fired: the white ball leaves its spot, and charging stops.
    const PixelRect ballTop = RunningGame::worldArea(aimed, -2.9f, -1.15f, -2.6f, -1.05f);
    const auto [later, ballLeft] =
        game.grabUntil([&aimed = aimed, &ballTop](const Frame& frame)
                       { return frame.countDifferences(aimed, ballTop) > 100; },
                       kEffectTimeout);
    EXPECT_TRUE(ballLeft) << "the charged shot was not fired\n" << game.trace();
    const std::size_t settled = game.process().lineCount();
    std::this_thread::sleep_for(milliseconds(500));
    const std::vector<std::string> lines = game.process().lines();
    EXPECT_EQ(chargingValues(lines, settled).size(), 0u) << game.trace();
    EXPECT_EQ(findLine(lines, "Charged! 1", settled), lines.size()) << game.trace();

    // The cube stopped: it never reaches the pocket.
    EXPECT_FALSE(
        game.process().waitForLine("pocket sensor handling, pocketed -1", seconds(8), from))
        << game.trace();

    EXPECT_TRUE(game.closeCleanly());
}

TEST(Overlay, TabDrawsThePhysicsShapesOverTheTableAndTabAgainRemovesThem)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const auto [plain, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown);

    // Parts of the picture that nothing moves over: the left wall between the top-left pocket and
    // the trapdoors, and the middle of the bottom wall.
    const std::vector<PixelRect> stillAreas = {
        RunningGame::worldArea(plain, -4.2f, -2.4f, -3.8f, -1.2f),
        RunningGame::worldArea(plain, -1.5f, 0.8f, 1.5f, 1.2f),
    };
    const auto differences = [&stillAreas, &plain = plain](const Frame& frame)
    {
        int total = 0;
        for (const PixelRect& area : stillAreas)
            total += frame.countDifferences(plain, area);
        return total;
    };
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_EQ(differences(game.grab()), 0) << "the compared areas are not still without overlay";

    game.x().tapKey(XK_Tab);
    const auto [overlaid, drawn] = game.grabUntil(
        [&](const Frame& frame) { return differences(frame) > 2000; }, kEffectTimeout);
    EXPECT_TRUE(drawn) << "only " << differences(overlaid) << " pixels changed after Tab";

    game.x().tapKey(XK_Tab);
    const auto [restored, removed] =
        game.grabUntil([&](const Frame& frame) { return differences(frame) == 0; }, kEffectTimeout);
    EXPECT_TRUE(removed) << differences(restored) << " pixels still differ after the second Tab";

    EXPECT_TRUE(game.closeCleanly());
}
