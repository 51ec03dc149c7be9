#pragma once

#include <array>
#include <string>
#include <vector>

namespace spritesheet
{

/// One rasterised digit: 8-bit coverage rows, and the height of its top row above the baseline.
struct Glyph
{
    int width = 0;
    int rows = 0;
    int top = 0;
    std::vector<unsigned char> coverage;
};

using DigitGlyphs = std::array<Glyph, 10>;

/// Rasterises the digits 0-9 from the font file, sized so that a digit is about 42 pixels
/// (kDigitHeight) tall. Returns false if the font cannot be read.
bool rasteriseDigits(const std::string& fontPath, DigitGlyphs& glyphs);

} // namespace spritesheet
