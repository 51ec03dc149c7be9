#include "generate/spritesheet/DigitRasteriser.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace spritesheet
{
namespace
{

// The game shrinks a 128 px ball cell to about 33 px and samples it without smoothing, so the
// digits are heavy.
constexpr float kDigitHeight = 42.0f;
constexpr float kDigitCondense = 0.82f;   // horizontal squeeze so that two digits fit the disc
constexpr float kDigitEmboldenEm = 0.07f; // extra stroke width, in ems

/// Removes contour `index` from the outline in place; the outline only shrinks.
void removeContour(FT_Outline& outline, int index)
{
    const int first = index == 0 ? 0 : outline.contours[index - 1] + 1;
    const int count = outline.contours[index] + 1 - first;
    std::copy(outline.points + first + count, outline.points + outline.n_points,
              outline.points + first);
    std::copy(outline.tags + first + count, outline.tags + outline.n_points, outline.tags + first);
    for (int c = index; c + 1 < outline.n_contours; ++c)
        outline.contours[c] = static_cast<short>(outline.contours[c + 1] - count);
    outline.n_points = static_cast<short>(outline.n_points - count);
    outline.n_contours = static_cast<short>(outline.n_contours - 1);
}

/// The font's zero carries a dot inside; at ball size the dot fills the counter and the zero
/// reads as a blot, so the smallest of its three contours is dropped.
void dropDotOfZero(FT_Outline& outline)
{
    if (outline.n_contours != 3)
        return;
    int smallest = 0;
    FT_Pos smallestArea = 0;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c)
    {
        FT_Pos minX = LONG_MAX, maxX = LONG_MIN, minY = LONG_MAX, maxY = LONG_MIN;
        for (int p = first; p <= outline.contours[c]; ++p)
        {
            minX = std::min(minX, outline.points[p].x);
            maxX = std::max(maxX, outline.points[p].x);
            minY = std::min(minY, outline.points[p].y);
            maxY = std::max(maxY, outline.points[p].y);
        }
        const FT_Pos area = (maxX - minX) * (maxY - minY);
        if (c == 0 || area < smallestArea)
        {
            smallest = c;
            smallestArea = area;
        }
        first = outline.contours[c] + 1;
    }
    removeContour(outline, smallest);
}

bool renderDigits(FT_Face face, unsigned pixelSize, DigitGlyphs& glyphs)
{
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0)
        return false;
    FT_Matrix condense = {static_cast<FT_Fixed>(kDigitCondense * 0x10000), 0, 0, 0x10000};
    FT_Set_Transform(face, &condense, nullptr);
    for (int d = 0; d < 10; ++d)
    {
        if (FT_Load_Char(face, '0' + d, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
            return false;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        if (d == 0)
            dropDotOfZero(slot->outline);
        // Thicken the strokes so they survive being shrunk to a quarter without smoothing.
        const auto strength = static_cast<FT_Pos>(pixelSize * kDigitEmboldenEm * 64.0f);
        if (FT_Outline_Embolden(&slot->outline, strength) != 0 ||
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph& glyph = glyphs[d];
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.top = slot->bitmap_top;
        glyph.coverage.assign(bitmap.buffer == nullptr ? 0 : bitmap.width * bitmap.rows, 0);
        for (int row = 0; row < glyph.rows; ++row)
        {
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            std::copy(source, source + glyph.width, glyph.coverage.begin() + row * glyph.width);
        }
    }
    return true;
}

} // namespace

bool rasteriseDigits(const std::string& fontPath, DigitGlyphs& glyphs)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, fontPath.c_str(), 0, &face) == 0;

    // Render once at a trial size, then again at the size that gives the wanted height.
    constexpr unsigned kTrialSize = 100;
    ok = ok && renderDigits(face, kTrialSize, glyphs) && glyphs[0].rows > 0;
    if (ok)
    {
        const float scale = kDigitHeight / static_cast<float>(glyphs[0].rows);
        ok = renderDigits(face, static_cast<unsigned>(std::lround(kTrialSize * scale)), glyphs);
    }
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

} // namespace spritesheet
