// Draws the game's sprite sheet pixel by pixel into an sf::Image and saves it as a PNG.
// It needs no display and no OpenGL: every picture is computed per pixel, and the ball
// numbers are rasterised with FreeType straight from the game's font.
//
// Usage: spritesheet-generator [output.png] [font.ttf]
// Defaults: assets/spritesheet.png and assets/cour.ttf, relative to the working directory.

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ft2build.h>
#include <iostream>
#include <string>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <zlib.h>

namespace
{

constexpr unsigned kSheetSize = 1024;
constexpr float kSqrtHalf = 0.70710678f;

// The table picture: the top-left 1024 x 528 pixels, cloth framed by 30 px rails. Distances
// across a rail are measured from its outer edge.
constexpr float kTableWidth = 1024.0f;
constexpr float kTableHeight = 528.0f;
constexpr float kRailWidth = 30.0f;
constexpr float kRailEdge = 2.5f;      // dark outer edge of the wood
constexpr float kCushionStart = 22.0f; // wood before this, green cushion after
constexpr float kSightCentre = 12.0f;  // centre line of the pearl sights on the wood
constexpr float kSightSize = 4.5f;
constexpr float kPocketRadius = 28.0f; // centred on the inner corner of the rails
constexpr float kPocketLinerWidth = 4.0f;

const sf::Color kCloth(38, 124, 66);
const sf::Color kCushion(28, 100, 52);
const sf::Color kCushionTop(50, 140, 78);
const sf::Color kWood(128, 74, 36);
const sf::Color kWoodDark(100, 55, 24);
const sf::Color kWoodLight(150, 92, 48);
const sf::Color kWoodEdge(64, 36, 16);
const sf::Color kPocketLinerColour(48, 34, 24);
const sf::Color kPocketHole(12, 12, 12);
const sf::Color kSight(236, 228, 206);

// Balls: a disc inscribed in a 128 px cell. The game shrinks a cell to about 33 px and samples
// it without smoothing, so the number disc is large and the digits are heavy.
constexpr unsigned kCellSize = 128;
constexpr float kBallRadius = 64.0f;
constexpr float kNumberDiscRadius = 37.0f;
constexpr float kStripeHalfHeight = 48.0f;
constexpr float kDigitHeight = 42.0f;
constexpr float kDigitCondense = 0.82f;   // horizontal squeeze so that two digits fit the disc
constexpr float kDigitEmboldenEm = 0.07f; // extra stroke width, in ems
constexpr int kDigitGap = 2;

const std::array<sf::Color, 8> kBallColours = {
    sf::Color(250, 196, 18), // 1 yellow
    sf::Color(28, 62, 196),  // 2 blue
    sf::Color(222, 32, 32),  // 3 red
    sf::Color(108, 40, 150), // 4 purple
    sf::Color(252, 118, 20), // 5 orange
    sf::Color(0, 104, 64),   // 6 green
    sf::Color(128, 26, 32),  // 7 maroon
    sf::Color(24, 24, 24),   // 8 black
};

// The crate: only the diamond inscribed in its cell is shown, so it is drawn turned by 45
// degrees, with its frame along the diamond's edges.
constexpr float kCrateHalfSide = 64.0f * kSqrtHalf;
constexpr float kCrateBleed = 2.0f; // drawn past the diamond so edge samples never miss it
constexpr float kCrateFrame = 12.0f;
constexpr float kCrateOutline = 2.5f;
constexpr float kCrateBraceHalfWidth = 6.0f;
constexpr int kCratePlanks = 4;
constexpr float kCrateNailRadius = 2.5f;

const sf::Color kCrateFrameWood(152, 100, 50);
const sf::Color kCratePlank(198, 148, 86);
const sf::Color kCratePlankAlt(178, 126, 66);
const sf::Color kCrateBrace(166, 112, 58);
const sf::Color kCrateLine(76, 46, 20);

// Charge bar: a rounded frame; the full bar is the same frame filled green to red.
constexpr float kBarLeft = 2.0f;
constexpr float kBarTop = 10.0f;
constexpr float kBarWidth = 252.0f;
constexpr float kBarHeight = 108.0f;
constexpr float kBarCorner = 18.0f;
constexpr float kBarFrame = 9.0f;
constexpr float kBarTickWidth = 3.0f;

const sf::Color kBarOutline(18, 18, 22);
const sf::Color kBarFrameColour(70, 72, 82);
const sf::Color kBarEmpty(34, 36, 42);
const sf::Color kBarLow(46, 204, 64);
const sf::Color kBarMid(255, 212, 0);
const sf::Color kBarHigh(232, 40, 30);

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

std::uint8_t channel(float v)
{
    return static_cast<std::uint8_t>(std::lround(v));
}

/// Linear blend of every channel, alpha included: t = 0 gives a, t = 1 gives b.
sf::Color mix(sf::Color a, sf::Color b, float t)
{
    return sf::Color(channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
                     channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t));
}

sf::Color shaded(sf::Color c, float factor)
{
    return sf::Color(channel(c.r * factor), channel(c.g * factor), channel(c.b * factor), c.a);
}

sf::Color withAlpha(sf::Color c, float alpha)
{
    c.a = channel(255.0f * alpha);
    return c;
}

float smoothstep(float edge0, float edge1, float v)
{
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Wood grain as three flat tones: wavy streaks running along the rail.
sf::Color woodGrain(float along, float across, float seed)
{
    const float wave = across + 2.2f * std::sin(along * 0.021f + seed) +
                       1.3f * std::sin(along * 0.057f + 2.0f * seed);
    const float streak = std::sin(wave * 0.85f + seed) * (0.6f + 0.4f * std::sin(along * 0.011f));
    if (streak > 0.72f)
        return kWoodDark;
    if (streak < -0.62f)
        return kWoodLight;
    return kWood;
}

sf::Color railPixel(float along, float across, float seed, float miterGap)
{
    if (across < kRailEdge)
        return kWoodEdge;
    if (across < kCushionStart)
    {
        // A dark seam where two rails meet at the corner mitre.
        if (miterGap < 1.0f)
            return kWoodEdge;
        return woodGrain(along, across, seed);
    }
    if (across < kCushionStart + 1.5f)
        return kWoodEdge;
    if (across < kCushionStart + 3.5f)
        return kCushionTop;
    return kCushion;
}

// Pearl sights on the wood: seven along the long rails, three along the short ones.
float sightCoverage(float along, float across, float playLength, int intervals)
{
    float coverage = 0.0f;
    for (int k = 1; k < intervals; ++k)
    {
        const float centre = kRailWidth + playLength * static_cast<float>(k) / intervals;
        const float d = std::abs(along - centre) + std::abs(across - kSightCentre);
        coverage = std::max(coverage, clamp01(kSightSize - d + 0.5f));
    }
    return coverage;
}

sf::Color tablePixel(float x, float y)
{
    const std::array<float, 4> edges = {y, kTableHeight - y, x, kTableWidth - x};
    const auto nearest = std::min_element(edges.begin(), edges.end());
    const float across = *nearest;
    sf::Color colour = kCloth;
    if (across < kRailWidth)
    {
        // The rail whose outer edge is nearest owns the pixel, which mitres the corners.
        const int rail = static_cast<int>(nearest - edges.begin());
        const bool horizontal = rail < 2;
        const float along = horizontal ? x : y;
        std::array<float, 4> others = edges;
        others[rail] = 1e9f;
        const float miterGap = *std::min_element(others.begin(), others.end()) - across;
        colour = railPixel(along, across, 1.7f * rail, miterGap);
        const float playLength =
            horizontal ? kTableWidth - 2 * kRailWidth : kTableHeight - 2 * kRailWidth;
        colour = mix(colour, kSight, sightCoverage(along, across, playLength, horizontal ? 8 : 4));
    }

    // Corner pockets cut into the rails and the cloth corner.
    for (const float cx : {kRailWidth, kTableWidth - kRailWidth})
    {
        for (const float cy : {kRailWidth, kTableHeight - kRailWidth})
        {
            const float r = std::hypot(x - cx, y - cy);
            colour = mix(colour, kPocketLinerColour, clamp01(kPocketRadius - r + 0.5f));
            colour =
                mix(colour, kPocketHole, clamp01(kPocketRadius - kPocketLinerWidth - r + 0.5f));
        }
    }
    return colour;
}

void drawTable(sf::Image& sheet)
{
    for (unsigned y = 0; y < static_cast<unsigned>(kTableHeight); ++y)
        for (unsigned x = 0; x < static_cast<unsigned>(kTableWidth); ++x)
            sheet.setPixel(x, y, tablePixel(x + 0.5f, y + 0.5f));
}

/// One rasterised digit: 8-bit coverage rows, and the height of its top row above the baseline.
struct Glyph
{
    int width = 0;
    int rows = 0;
    int top = 0;
    std::vector<unsigned char> coverage;
};

using DigitGlyphs = std::array<Glyph, 10>;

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

/// Rasterises the digits 0-9 from the font file, sized so that a digit is about
/// kDigitHeight pixels tall. Returns false if the font cannot be read.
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

/// Blends the number in black onto the sheet, its ink centred on (centreX, centreY).
void drawNumber(sf::Image& sheet, float centreX, float centreY, int number,
                const DigitGlyphs& glyphs)
{
    const std::string text = std::to_string(number);
    int width = kDigitGap * static_cast<int>(text.size() - 1);
    int top = INT_MIN;
    int bottom = INT_MAX;
    for (const char c : text)
    {
        const Glyph& glyph = glyphs[c - '0'];
        width += glyph.width;
        top = std::max(top, glyph.top);
        bottom = std::min(bottom, glyph.top - glyph.rows);
    }
    const float baseline = centreY + 0.5f * static_cast<float>(top + bottom);
    float penX = centreX - 0.5f * static_cast<float>(width);
    for (const char c : text)
    {
        const Glyph& glyph = glyphs[c - '0'];
        const int originX = static_cast<int>(std::lround(penX));
        const int originY = static_cast<int>(std::lround(baseline)) - glyph.top;
        for (int row = 0; row < glyph.rows; ++row)
        {
            for (int col = 0; col < glyph.width; ++col)
            {
                const auto x = static_cast<unsigned>(originX + col);
                const auto y = static_cast<unsigned>(originY + row);
                const float ink = glyph.coverage[row * glyph.width + col] / 255.0f;
                sheet.setPixel(x, y, mix(sheet.getPixel(x, y), sf::Color::Black, ink));
            }
        }
        penX += static_cast<float>(glyph.width + kDigitGap);
    }
}

/// Draws a ball into the 128 px cell at (left, top). Number 0 is the plain cue ball; 9-15 are
/// the striped versions of 1-7.
void drawBall(sf::Image& sheet, unsigned left, unsigned top, int number, const DigitGlyphs& glyphs)
{
    const bool cueBall = number == 0;
    const bool striped = number > 8;
    const sf::Color colour = cueBall ? sf::Color::White : kBallColours[(number - 1) % 8];
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < kCellSize; ++x)
        {
            const float dx = x + 0.5f - kBallRadius;
            const float dy = y + 0.5f - kBallRadius;
            const float r = std::hypot(dx, dy);
            const float edge = clamp01(kBallRadius - r + 0.5f);
            if (edge <= 0.0f)
                continue;
            sf::Color c = colour;
            if (striped)
                c = mix(sf::Color::White, colour, clamp01(kStripeHalfHeight - std::abs(dy) + 0.5f));
            if (!cueBall)
                c = mix(c, sf::Color::White, clamp01(kNumberDiscRadius - r + 0.5f));
            // Darken towards the rim so the ball reads as round and stands out on the cloth;
            // it is symmetric, so it stays right however the ball turns.
            c = shaded(c, 1.0f - 0.3f * smoothstep(0.72f, 1.0f, r / kBallRadius));
            sheet.setPixel(left + x, top + y, withAlpha(c, edge));
        }
    }
    if (!cueBall)
        drawNumber(sheet, left + kBallRadius, top + kBallRadius, number, glyphs);
}

sf::Color cratePixel(float s, float t)
{
    const float inset = kCrateHalfSide - std::max(std::abs(s), std::abs(t));
    if (inset < kCrateOutline || std::abs(inset - kCrateFrame) < kCrateOutline * 0.5f)
        return kCrateLine;
    if (inset < kCrateFrame)
    {
        // A nail near each corner of the frame.
        const float nail = std::hypot(std::abs(s) - kCrateHalfSide + 0.5f * kCrateFrame,
                                      std::abs(t) - kCrateHalfSide + 0.5f * kCrateFrame);
        return nail < kCrateNailRadius ? kCrateLine : kCrateFrameWood;
    }

    // Planks run along s; two crossed braces lie on top of them, one over the other.
    const float innerSide = 2.0f * (kCrateHalfSide - kCrateFrame);
    const float plankPos = (t + kCrateHalfSide - kCrateFrame) / innerSide * kCratePlanks;
    const int plank = std::min(kCratePlanks - 1, static_cast<int>(plankPos));
    const float plankEdge = std::abs(plankPos - std::round(plankPos)) * innerSide / kCratePlanks;
    sf::Color c = plankEdge < 1.5f ? kCrateLine : (plank % 2 == 0 ? kCratePlank : kCratePlankAlt);
    const float grain = std::sin(t * 1.1f + 3.0f * std::sin(s * 0.06f + plank * 1.9f));
    if (c != kCrateLine && grain > 0.93f)
        c = shaded(c, 0.9f);

    for (const float braceDistance : {std::abs(s + t) * kSqrtHalf, std::abs(s - t) * kSqrtHalf})
    {
        if (braceDistance < kCrateBraceHalfWidth)
            c = kCrateBrace;
        else if (braceDistance < kCrateBraceHalfWidth + kCrateOutline)
            c = kCrateLine;
    }
    return c;
}

void drawCrate(sf::Image& sheet, unsigned left, unsigned top)
{
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < kCellSize; ++x)
        {
            const float dx = x + 0.5f - 64.0f;
            const float dy = y + 0.5f - 64.0f;
            // Coordinates along the diamond's edges: the crate square is |s|, |t| <= half side.
            const float s = (dx + dy) * kSqrtHalf;
            const float t = (dx - dy) * kSqrtHalf;
            const float outside = std::max(std::abs(s), std::abs(t)) - kCrateHalfSide;
            const float cover = clamp01(kCrateBleed - outside + 0.5f);
            if (cover > 0.0f)
                sheet.setPixel(left + x, top + y, withAlpha(cratePixel(s, t), cover));
        }
    }
}

/// Signed distance from (x, y) to the bar's rounded rectangle, negative inside.
float barDistance(float x, float y)
{
    const float halfW = 0.5f * kBarWidth - kBarCorner;
    const float halfH = 0.5f * kBarHeight - kBarCorner;
    const float qx = std::abs(x - kBarLeft - 0.5f * kBarWidth) - halfW;
    const float qy = std::abs(y - kBarTop - 0.5f * kBarHeight) - halfH;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kBarCorner;
}

sf::Color chargeColour(float t)
{
    return t < 0.5f ? mix(kBarLow, kBarMid, t * 2.0f) : mix(kBarMid, kBarHigh, t * 2.0f - 1.0f);
}

/// Draws the charge bar into the 256 x 128 cell at (left, top), empty or full. Both share one
/// frame, so any left part of the full bar lines up with the empty one drawn under it.
void drawChargeBar(sf::Image& sheet, unsigned left, unsigned top, bool full)
{
    const float innerLeft = kBarLeft + kBarFrame;
    const float innerTop = kBarTop + kBarFrame;
    const float innerWidth = kBarWidth - 2.0f * kBarFrame;
    const float innerHeight = kBarHeight - 2.0f * kBarFrame;
    for (unsigned y = 0; y < kCellSize; ++y)
    {
        for (unsigned x = 0; x < 2 * kCellSize; ++x)
        {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float d = barDistance(px, py);
            const float cover = clamp01(0.5f - d);
            if (cover <= 0.0f)
                continue;
            sf::Color c;
            if (d > -2.0f || (d < -kBarFrame + 2.0f && d > -kBarFrame))
                c = kBarOutline;
            else if (d > -kBarFrame)
                c = kBarFrameColour;
            else
            {
                const float across = (px - innerLeft) / innerWidth;
                const float down = (py - innerTop) / innerHeight;
                c = full ? chargeColour(across) : kBarEmpty;
                if (down < 0.3f)
                    c = mix(c, sf::Color::White, full ? 0.3f : 0.08f);
                // Ticks at each quarter, in the lower half.
                const float tick = std::abs(across * 4.0f - std::round(across * 4.0f));
                if (down > 0.55f && tick * innerWidth / 4.0f < 0.5f * kBarTickWidth &&
                    across > 0.1f && across < 0.9f)
                    c = mix(c, sf::Color::Black, 0.4f);
            }
            sheet.setPixel(left + x, top + y, withAlpha(c, cover));
        }
    }
}

void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

/// Appends a PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(std::vector<unsigned char>& file, const char* type,
                 const std::vector<unsigned char>& data)
{
    appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc =
        crc32(0L, file.data() + typeStart, static_cast<uInt>(file.size() - typeStart));
    appendBigEndian(file, static_cast<std::uint32_t>(crc));
}

/// Saves the sheet as an 8-bit RGBA PNG with every row unfiltered and the pixel data deflated at
/// zlib's best compression. The game decodes the sheet at every start: rows without filters,
/// made of long runs of one colour, decode about ten times faster than the per-row filters that
/// sf::Image::saveToFile chooses, and the file comes out smaller as well. The pixels are the same.
bool savePng(const sf::Image& image, const std::string& path)
{
    const unsigned width = image.getSize().x;
    const unsigned height = image.getSize().y;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const unsigned char* pixels = image.getPixelsPtr();

    std::vector<unsigned char> rows;
    rows.reserve((rowBytes + 1) * height);
    for (unsigned y = 0; y < height; ++y)
    {
        rows.push_back(0); // filter type: none
        rows.insert(rows.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    uLongf deflatedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    deflated.resize(deflatedSize);

    std::vector<unsigned char> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Bit depth 8, colour type 6 (RGBA), deflate, the standard filter method (each row names its
    // filter, here always none), no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", deflated);
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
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
