/*
 * Runs the game with one of its two assets damaged and checks that it reports the failure, keeps
 * running and closes cleanly. The parameterised test fills an assets directory in a temporary
 * root, one asset from writeDamagedAsset and the other from writeGoodAsset, then starts the game
 * on that root. The game's output is compared line for line with expectedStartup, which weaves the
 * failure messages into the clean start-up lines.
 */
#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace
{
enum class Asset
{
    Font,
    SpriteSheet
};

enum class Damage
{
    Missing,
    Empty,
    Truncated,
    WrongFormat,
    Directory
};

const char* fileName(Asset asset)
{
    return asset == Asset::Font ? "cour.ttf" : "spritesheet.png";
}

const char* assetName(Asset asset)
{
    return asset == Asset::Font ? "Font" : "SpriteSheet";
}

const char* damageName(Damage damage)
{
    switch (damage)
    {
    case Damage::Missing:
        return "Missing";
    case Damage::Empty:
        return "Empty";
    case Damage::Truncated:
        return "Truncated";
    case Damage::WrongFormat:
        return "WrongFormat";
    case Damage::Directory:
        return "Directory";
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new one lacks a name.
    return "Unknown";
}

// Readable parameters in test listings and failure messages.
void PrintTo(Asset asset, std::ostream* out)
{
    *out << assetName(asset);
}

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the enums.
void PrintTo(Damage damage, std::ostream* out)
{
    *out << damageName(damage);
}

/// Writes a working copy of `asset` to `target`: the repository's own file, or a stand-in when
/// the repository has none yet.
void writeGoodAsset(Asset asset, const fs::path& target)
{
    const fs::path own = fs::path(sourceDirectory()) / "assets" / fileName(asset);
    if (fs::is_regular_file(own))
    {
        // Without options copy_file throws when the target exists, so the caller must pass a fresh
        // path.
        fs::copy_file(own, target);
        return;
    }
    if (asset == Asset::Font)
    {
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", target);
        return;
    }
    sf::Image sheet;
    sheet.create(1024, 1024, sf::Color(40, 120, 60));
    if (!sheet.saveToFile(target.string()))
        throw std::runtime_error("cannot write " + target.string());
}

void writeDamagedAsset(Asset asset, Damage damage, const fs::path& target)
{
    switch (damage)
    {
    case Damage::Missing:
        return;
    case Damage::Empty:
        // The unnamed stream creates the file and closes it at the end of the statement, leaving
        // zero bytes.
        std::ofstream(target, std::ios::binary);
        return;
    case Damage::Truncated:
    {
        // The first kilobyte of a good file: a valid header whose tables or chunks run off the
        // end of the file.
        const fs::path whole = target.string() + ".whole";
        writeGoodAsset(asset, whole);
        fs::copy_file(whole, target);
        fs::resize_file(target, 1000);
        fs::remove(whole);
        return;
    }
    case Damage::WrongFormat:
        std::ofstream(target, std::ios::binary)
            << "This is a plain text file standing where the game expects an asset.\n";
        return;
    case Damage::Directory:
        // The path then exists, so a mere existence check passes, but it cannot be read as a file.
        fs::create_directory(target);
        return;
    }
}

/// The start-up output when `broken` does not load.
std::vector<std::string> expectedStartup(Asset broken)
{
    // Font messages go in before the clean line that follows the failed load, so those checks come
    // ahead of the push_back; only the message after "Fonts" comes behind it. A broken sprite
    // sheet adds that one line, while a broken font can add 1 + 1 + 1 + 15 = 18.
    std::vector<std::string> lines;
    for (const std::string& line : cleanStartupLines())
    {
        const bool font = broken == Asset::Font;
        // Each ball, the white ball and the cube loads its own font while it is built: the white
        // ball before the trigger sensors, the cube before the masks line, the 15 balls last.
        if (font && line == "Creating a sensor with 2 objects." &&
            lines.back() == "done slider, spinners, trapdoor")
            lines.emplace_back("Unable to load font for circle");
        if (font && line == "done gameworld and masks")
            lines.emplace_back("Unable to load font for circle");
        if (font && line == "done balls, gameworld created")
            lines.insert(lines.end(), 15, "Unable to load font for circle");
        lines.push_back(line);
        if (line == "Fonts")
            lines.emplace_back(font ? "Unable to load font" : "Unable to load textures");
    }
    return lines;
}

class BadAsset : public ::testing::TestWithParam<std::tuple<Asset, Damage>>
{
};
} // namespace

TEST_P(BadAsset, IsReportedAfterFontsAndTheGameStillRunsAndClosesCleanly)
{
    const auto [broken, damage] = GetParam();
    TemporaryDirectory directory;
    const fs::path assets = directory.root() / "assets";
    fs::create_directory(assets);
    for (Asset asset : {Asset::Font, Asset::SpriteSheet})
    {
        if (asset == broken)
            writeDamagedAsset(asset, damage, assets / fileName(asset));
        else
            writeGoodAsset(asset, assets / fileName(asset));
    }

    RunningGame game(directory.root().string());
    ASSERT_TRUE(game.startUp());
    // Gives the game time to go on past start-up, so that a late crash or a surplus line of output
    // is caught by the checks below.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_EQ(game.process().lines(), expectedStartup(broken)) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

INSTANTIATE_TEST_SUITE_P(
    EveryAssetEveryDamage, BadAsset,
    ::testing::Combine(::testing::Values(Asset::Font, Asset::SpriteSheet),
                       ::testing::Values(Damage::Missing, Damage::Empty, Damage::Truncated,
                                         Damage::WrongFormat, Damage::Directory)),
    [](const ::testing::TestParamInfo<BadAsset::ParamType>& info) {
        // Yields names such as "FontMissing". GoogleTest accepts only unique names of letters,
        // digits and underscores here, so the strings from assetName and damageName must keep to
        // that.
        return std::string(assetName(std::get<0>(info.param))) +
               damageName(std::get<1>(info.param));
    });
