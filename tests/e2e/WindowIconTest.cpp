/*
 * Starts the real game and reads the icon property off its window: with the shipped assets it must
 * equal what assets/icon.png gives, and with a data folder that lacks the picture it must be empty
 * while the game runs on and prints its usual lines.
 */
#include "e2e/IconProperty.hpp"
#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

TEST(WindowIcon, IsTheDataFoldersIconPicture)
{
    const std::vector<unsigned long> expected =
        iconPropertyOf(sourceDirectory() + "/assets/icon.png");
    // The property opens with a width and a height, so pixels exist only beyond two values.
    ASSERT_GT(expected.size(), 2u) << "assets/icon.png cannot be read";

    RunningGame game;
    ASSERT_TRUE(game.startUp());
    const std::vector<unsigned long> shown = game.x().windowIcon(game.window());
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(game.closeCleanly());
}

TEST(WindowIcon, MissingLeavesTheWindowWithoutOneAndTheOutputAsItWas)
{
    TemporaryDirectory directory;
    fs::create_directory(directory.root() / "assets");
    for (const char* file : {"cour.ttf", "spritesheet.png"})
        fs::copy_file(fs::path(sourceDirectory()) / "assets" / file,
                      directory.root() / "assets" / file);

    RunningGame game(directory.root().string());
    ASSERT_TRUE(game.startUp());
    // Leaves time for a late exit or an extra output line to show before both are checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_TRUE(game.x().windowIcon(game.window()).empty());
    EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}
