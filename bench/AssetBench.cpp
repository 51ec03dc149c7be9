// The start-up work of loading the assets, piece by piece, in a warm process. The sprite sheet is
// decoded both as shipped (unfiltered rows, best compression) and as sf::Image::saveToFile writes
// the same pixels (its own choice of row filters), which is how the sheet used to be saved.

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kSpriteSheet = "assets/spritesheet.png";

/// The shipped sheet's pixels written again by sf::Image::saveToFile, in the temp directory.
/// Empty if the sheet cannot be read or written, or if the copy does not decode to the same
/// pixels.
std::string sheetSavedBySfml()
{
    static const std::string path = []
    {
        sf::Image sheet;
        const std::filesystem::path saved =
            std::filesystem::temp_directory_path() / "velmora-sheet-saved-by-sfml.png";
        sf::Image check;
        if (!sheet.loadFromFile(kSpriteSheet) || !sheet.saveToFile(saved.string()) ||
            !check.loadFromFile(saved.string()) || check.getSize() != sheet.getSize() ||
            std::memcmp(check.getPixelsPtr(), sheet.getPixelsPtr(),
                        4u * sheet.getSize().x * sheet.getSize().y) != 0)
            return std::string();
        return saved.string();
    }();
    return path;
}

// Decoding the 1024 x 1024 sheet into a fresh image, as the game does once at start-up.
void BM_SpriteSheetDecode(benchmark::State& state)
{
    const std::string path = state.range(0) == 0 ? sheetSavedBySfml() : kSpriteSheet;
    if (path.empty())
    {
        state.SkipWithError("could not write the sheet with sf::Image::saveToFile");
        return;
    }
    state.SetLabel(state.range(0) == 0 ? "as saveToFile writes it" : "as shipped");
    for (auto _ : state)
    {
        sf::Image sheet;
        if (!sheet.loadFromFile(path))
        {
            state.SkipWithError("could not decode the sheet");
            break;
        }
        benchmark::DoNotOptimize(sheet.getPixelsPtr());
    }
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(path)) / 1000.0;
}
BENCHMARK(BM_SpriteSheetDecode)->Arg(0)->Arg(1)->ArgName("shipped")->Unit(benchmark::kMillisecond);

// Uploading the decoded sheet into a new texture (the game's sf::Texture::loadFromFile does the
// decode, then this).
void BM_SpriteSheetUpload(benchmark::State& state)
{
    sf::Image sheet;
    if (!sheet.loadFromFile(kSpriteSheet))
    {
        state.SkipWithError("could not decode the sheet");
        return;
    }
    for (auto _ : state)
    {
        sf::Texture texture;
        benchmark::DoNotOptimize(texture.loadFromImage(sheet));
    }
}
BENCHMARK(BM_SpriteSheetUpload)->Unit(benchmark::kMillisecond);

// One of the 18 font loads of a start-up (the game's own, then one per ball, white ball and cube).
void BM_FontLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        sf::Font font;
        benchmark::DoNotOptimize(font.loadFromFile("assets/cour.ttf"));
    }
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMicrosecond);
} // namespace
