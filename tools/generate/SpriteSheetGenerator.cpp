// Draws the game's sprite sheet pixel by pixel into an sf::Image and saves it as a PNG.
// It needs no display and no OpenGL: every picture is computed per pixel, and the ball
// numbers are rasterised with FreeType straight from the game's font.
//
// Usage: spritesheet-generator [output.png] [font.ttf]
// Defaults: assets/spritesheet.png and assets/cour.ttf, relative to the working directory.

#include "generate/spritesheet/Ball.hpp"
#include "generate/spritesheet/ChargeBar.hpp"
#include "generate/spritesheet/Crate.hpp"
#include "generate/spritesheet/DigitRasteriser.hpp"
#include "generate/spritesheet/PngWriter.hpp"
#include "generate/spritesheet/SheetLayout.hpp"
#include "generate/spritesheet/Table.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace spritesheet;

    const std::string outputPath = argc > 1 ? argv[1] : "assets/spritesheet.png";
    const std::string fontPath = argc > 2 ? argv[2] : "assets/cour.ttf";

    DigitGlyphs glyphs;
    if (!rasteriseDigits(fontPath, glyphs))
    {
        std::cerr << "Unable to rasterise digits from font " << fontPath << "\n";
        return 1;
    }

    sf::Image sheet;
    sheet.create(kSheetSize, kSheetSize, sf::Color::Transparent);
    // The cells the game cuts its pictures from; everything else stays transparent.
    drawTable(sheet);
    for (int n = 1; n <= 8; ++n)
        drawBall(sheet, kCellSize * (n - 1), 528, n, glyphs); // solid balls
    for (int n = 9; n <= 15; ++n)
        drawBall(sheet, kCellSize * (n - 9), 656, n, glyphs); // striped balls
    drawBall(sheet, 896, 656, 0, glyphs);                     // cue ball
    drawCrate(sheet, 0, 896);
    drawChargeBar(sheet, 512, 896, false);
    drawChargeBar(sheet, 768, 896, true);

    if (!savePng(sheet, outputPath))
    {
        std::cerr << "Unable to write " << outputPath << "\n";
        return 1;
    }
    std::cout << "Wrote " << outputPath << " (" << kSheetSize << " x " << kSheetSize << ")\n";
    return 0;
}
