/*
 * Checks how the folder holding the game's assets is chosen, and that the running program can find
 * its own path. Each choice is made in a real but temporary folder tree: a test creates just the
 * folders it needs, then compares the returned string. The order that emerges is the working
 * directory's assets, the installed tree relative to the executable, assets beside the executable,
 * and finally the working directory's again as a fallback.
 */
#include "app/DataDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
/// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string. The root is set only on success.
        std::string pattern = (fs::temp_directory_path() / "velmora-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};
} // namespace

TEST_F(ScratchTree, AssetsInTheWorkingDirectoryWinOverAnInstalledTree)
{
    fs::create_directories(root / "work/assets");
    fs::create_directories(root / "usr/games");
    fs::create_directories(root / "usr/share/games/velmora");

    // The executable itself is never created; only its path matters.
    EXPECT_EQ(
        findDataDirectory(root / "work", root / "usr/games/velmora", "../share/games/velmora"),
        "assets/");
}

TEST_F(ScratchTree, WithoutAssetsHereTheTreeBesideTheExecutableIsUsed)
{
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "usr/games");
    fs::create_directories(root / "usr/share/games/velmora");

    // The relative part is resolved from the executable's folder: usr/games plus
    // ../share/games/velmora gives usr/share/games/velmora. The expected text has no ".." left in
    // it and ends in a slash.
    EXPECT_EQ(
        findDataDirectory(root / "elsewhere", root / "usr/games/velmora", "../share/games/velmora"),
        (root / "usr/share/games/velmora").string() + "/");
}

TEST_F(ScratchTree, ABuildTreesAssetsBesideItsGameAreUsedOnlyWhenNoInstalledTreeIs)
{
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "build/assets");

    // The three stages build on one tree, so their order matters: share/games/velmora must be made
    // last, since it would hide build/assets.
    EXPECT_EQ(
        findDataDirectory(root / "elsewhere", root / "build/velmora", "../share/games/velmora"),
        (root / "build/assets").string() + "/");
    // Started from the source's root, its own assets/ win as ever.
    fs::create_directories(root / "source/assets");
    EXPECT_EQ(findDataDirectory(root / "source", root / "build/velmora", "../share/games/velmora"),
              "assets/");
    // An installed tree beside the game comes before an assets folder there.
    fs::create_directories(root / "share/games/velmora");
    EXPECT_EQ(
        findDataDirectory(root / "elsewhere", root / "build/velmora", "../share/games/velmora"),
        (root / "share/games/velmora").string() + "/");
}

TEST_F(ScratchTree, WithNeitherTheWorkingDirectorysAssetsAreAskedForAsAlways)
{
    fs::create_directories(root / "elsewhere");
    fs::create_directories(root / "usr/games");

    EXPECT_EQ(
        findDataDirectory(root / "elsewhere", root / "usr/games/velmora", "../share/games/velmora"),
        "assets/");
    // An empty executable path, meaning it is unknown, also ends in the fallback.
    EXPECT_EQ(findDataDirectory(root / "elsewhere", fs::path(), "../share/games/velmora"),
              "assets/");
}

TEST(RunningExecutable, IsThisTestProgram)
{
    // With a null argument the path has to be found without the program's name from the command
    // line.
    const fs::path self = runningExecutable(nullptr);
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
    EXPECT_TRUE(self.is_absolute()) << self;
}
