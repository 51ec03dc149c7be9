#pragma once

#include <cstdint>
#include <vector>

/// One 8-bit-per-channel colour read back from the screen.
struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

/// A pixel rectangle, in window coordinates.
struct PixelRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// The pixels of a window at one moment.
class Frame
{
public:
    Frame() = default;
    Frame(int width, int height, std::vector<Rgb> pixels);

    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    bool empty() const { return pixels.empty(); }
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * frameWidth + x)]; }

    /// Pixels of `area` (clipped to the frame) that have exactly `colour`.
    int count(const PixelRect& area, Rgb colour) const;
    /// Pixels of `area` (clipped to the frame) that differ between this frame and `other`.
    int countDifferences(const Frame& other, const PixelRect& area) const;

private:
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<Rgb> pixels;
};
