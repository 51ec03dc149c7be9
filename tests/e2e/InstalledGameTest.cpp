#include "e2e/IconProperty.hpp"
#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace
{
constexpr std::chrono::seconds kInstallTimeout{60};
/// Where an installed tree keeps the game and its data, below its root.
const char* const kGame = "usr/games/velmora";
const char* const kDataFolder = "usr/share/games/velmora";

/// An installed game in a scratch folder of its own, which a test may damage: a copy of the
/// tree named by VELMORA_INSTALLED_TREE (such as an unpacked package) when that is set, or else
/// this build installed with `cmake --install` under the prefix /usr.
class InstalledTree
{
public:
    ::testing::AssertionResult make()
    {
        const char* given = std::getenv("VELMORA_INSTALLED_TREE");
        if (given != nullptr && *given != '\0')
        {
            std::error_code error;
            fs::copy(given, scratch.root(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
            if (error)
                return ::testing::AssertionFailure()
                       << "cannot copy " << given << ": " << error.message();
        }
        else
        {
            GameProcess install(LaunchOptions{
                VELMORA_CMAKE_COMMAND,
                scratch.root().string(),
                std::nullopt,
                {"--install", VELMORA_BUILD_DIR, "--prefix", (scratch.root() / "usr").string()}});
            const std::optional<ExitStatus> status = install.waitForExit(kInstallTimeout);
            if (!status || !status->isCleanExit(0))
                return ::testing::AssertionFailure()
                       << "cmake --install failed: " << (status ? status->describe() : "timeout")
                       << "\n"
                       << install.errorOutput();
        }
        if (!fs::is_regular_file(program()))
            return ::testing::AssertionFailure() << "no game at " << program();
        return ::testing::AssertionSuccess();
    }

    std::string program() const { return (scratch.root() / kGame).string(); }
    fs::path dataFile(const char* name) const { return scratch.root() / kDataFolder / name; }

private:
    TemporaryDirectory scratch;
};

/// The clean start-up lines with the sprite sheet's failure after "Fonts".
std::vector<std::string> startupWithoutTextures()
{
    std::vector<std::string> lines;
    for (const std::string& line : cleanStartupLines())
    {
        lines.push_back(line);
        if (line == "Fonts")
            lines.emplace_back("Unable to load textures");
    }
    return lines;
}
} // namespace

TEST(InstalledGame, StartsFromAnEmptyDirectoryWithItsDataAndIconAndEndsWithZeroOnClose)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.make());
    TemporaryDirectory elsewhere;

    RunningGame game(elsewhere.root().string(), {}, {}, tree.program());
    ASSERT_TRUE(game.startUp());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();
    EXPECT_EQ(game.x().windowIcon(game.window()), iconPropertyOf(tree.dataFile("icon.png")));
    // The sounds keep their own folder, where the game looks for them.
    for (const fs::directory_entry& sound :
         fs::directory_iterator(fs::path(sourceDirectory()) / "assets/sounds"))
        EXPECT_TRUE(fs::is_regular_file(tree.dataFile("sounds") / sound.path().filename()))
            << sound.path().filename() << " is not installed with the other sounds";
    EXPECT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(InstalledGame, ReportsADamagedSpriteSheetAndPlaysOn)
{
    InstalledTree tree;
    ASSERT_TRUE(tree.make());
    // A valid header whose image data runs off the end of the file.
    fs::resize_file(tree.dataFile("spritesheet.png"), 1000);
    TemporaryDirectory elsewhere;

    RunningGame game(elsewhere.root().string(), {}, {}, tree.program());
    ASSERT_TRUE(game.startUp());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_EQ(game.process().lines(), startupWithoutTextures()) << game.trace();
    EXPECT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(DataFolder, TheBuildTreesGameFindsItsDataFromItsOwnFolderAndFromAnother)
{
    TemporaryDirectory elsewhere;
    for (const std::string& folder : {std::string(VELMORA_BUILD_DIR), elsewhere.root().string()})
    {
        SCOPED_TRACE(folder);
        RunningGame game(folder);
        ASSERT_TRUE(game.startUp());
        EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();
        EXPECT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
        EXPECT_TRUE(game.closeCleanly());
    }
}

TEST(DataFolder, WithNeitherAssetsHereNorBesideTheGameBothLoadFailuresAreReported)
{
    // A copy of this build's game with no data folder beside it, started in an empty directory.
    TemporaryDirectory lonely;
    const fs::path program = lonely.root() / "velmora";
    fs::copy_file(gameBinary(), program);
    TemporaryDirectory empty;
    RunningGame game(empty.root().string(), {}, {}, program.string());
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    const std::vector<std::string> lines = game.process().lines();
    const std::vector<std::string> expectedStart = {
        "begin program",       "Starting to create game manager", "Fonts",
        "Unable to load font", "Unable to load textures",         "Fonts complete. Texts:"};
    ASSERT_GE(lines.size(), expectedStart.size()) << game.trace();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedStart.size()),
              expectedStart)
        << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}
