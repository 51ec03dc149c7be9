// Draws the game's icon: a corner of the table seen from above, with the cue ball, the aim line
// and the yellow ball lined up on a corner pocket. Every layer is a shape measured in fractions
// of the icon's side and given a one-pixel soft edge, so each size is drawn sharp on its own
// pixel grid rather than scaled from another.
//
// Usage: icon-generator SIZE output.png [SIZE output.png]...

#include "generate/spritesheet/Colour.hpp"
#include "generate/spritesheet/PngWriter.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
using namespace spritesheet;

/// A point or direction in fractions of the icon's side, y growing downward.
struct Point
{
    float x;
    float y;
};

/// A colour with straight (not premultiplied) alpha, channels from 0 to 1.
struct Paint
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

Paint paint(sf::Color c, float alpha = 1.0f)
{
    return Paint{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha * c.a / 255.0f};
}

/// Porter-Duff "over": `top` painted onto `below`.
Paint over(const Paint& below, const Paint& top)
{
    const float a = top.a + below.a * (1.0f - top.a);
    if (a <= 0.0f)
        return Paint{};
    const auto blend = [&](float t, float b)
    { return (t * top.a + b * below.a * (1.0f - top.a)) / a; };
    return Paint{blend(top.r, below.r), blend(top.g, below.g), blend(top.b, below.b), a};
}

sf::Color toColor(const Paint& p)
{
    return sf::Color(channel(255.0f * p.r), channel(255.0f * p.g), channel(255.0f * p.b),
                     channel(255.0f * p.a));
}

// Layout, in fractions of the side. The cue ball, the yellow ball and the pocket lie on the
// diagonal from bottom-left to top-right, so the picture reads as a shot about to be potted.
constexpr float kFrameInset = 0.03f;
constexpr float kFrameCornerRadius = 0.17f;
constexpr float kRailWidth = 0.09f;
constexpr float kClothCornerRadius = 0.06f;
constexpr float kRailEdge = 0.012f;
constexpr Point kPocket{0.845f, 0.155f};
constexpr float kPocketRadius = 0.085f;
constexpr float kPocketLiner = 0.018f;
constexpr Point kCueBall{0.29f, 0.71f};
constexpr Point kYellowBall{0.625f, 0.375f};
constexpr float kBallRadius = 0.105f;
constexpr Point kShadowOffset{0.018f, 0.024f};
constexpr float kAimLineHalfWidth = 0.012f;
constexpr Point kHighlightOffset{-0.035f, -0.04f};
constexpr float kHighlightRadius = 0.03f;

const sf::Color kCloth(38, 124, 66);
const sf::Color kClothEdge(28, 100, 52);
const sf::Color kWood(128, 74, 36);
const sf::Color kWoodLight(150, 92, 48);
const sf::Color kWoodEdge(64, 36, 16);
const sf::Color kPocketLinerColour(48, 34, 24);
const sf::Color kPocketHole(12, 12, 12);
const sf::Color kYellow(250, 196, 18);
const sf::Color kCueWhite(246, 244, 236);
const sf::Color kAimRed(255, 0, 0);

float length(Point p)
{
    return std::hypot(p.x, p.y);
}

/// Signed distance to a square from `inset` to 1 - `inset` with rounded corners: negative inside.
float roundedSquare(Point p, float inset, float radius)
{
    const float half = 0.5f - inset - radius;
    const float qx = std::abs(p.x - 0.5f) - half;
    const float qy = std::abs(p.y - 0.5f) - half;
    const float outside = length(Point{std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circle(Point p, Point centre, float radius)
{
    return length(Point{p.x - centre.x, p.y - centre.y}) - radius;
}

/// Signed distance to the segment from `a` to `b` widened by `halfWidth`.
float segment(Point p, Point a, Point b, float halfWidth)
{
    const Point ab{b.x - a.x, b.y - a.y};
    const Point ap{p.x - a.x, p.y - a.y};
    const float t = clamp01((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y));
    return length(Point{ap.x - t * ab.x, ap.y - t * ab.y}) - halfWidth;
}

/// A ball lit from the top-left: darker towards its rim, with a small soft highlight.
Paint ballPaint(Point p, Point centre, sf::Color colour)
{
    const float r = length(Point{p.x - centre.x, p.y - centre.y}) / kBallRadius;
    sf::Color c = shaded(colour, 1.0f - 0.35f * smoothstep(0.6f, 1.0f, r));
    const float highlight =
        length(Point{p.x - centre.x - kHighlightOffset.x, p.y - centre.y - kHighlightOffset.y}) /
        kHighlightRadius;
    c = mix(c, sf::Color::White, 0.8f * (1.0f - smoothstep(0.3f, 1.0f, highlight)));
    return paint(c);
}

sf::Color iconPixel(Point p, float pixel)
{
    // Coverage of a shape from its signed distance: a soft edge one pixel wide.
    const auto inside = [pixel](float distance) { return clamp01(0.5f - distance / pixel); };

    Paint result;
    const float frame = roundedSquare(p, kFrameInset, kFrameCornerRadius);
    const float wood = std::sin((p.x + p.y) * 38.0f) > 0.55f ? 1.0f : 0.0f;
    const sf::Color rail = mix(kWood, kWoodLight, wood);
    result = over(result, paint(kWoodEdge, inside(frame)));
    result = over(result, paint(rail, inside(frame + kRailEdge)));

    const float cloth = roundedSquare(p, kFrameInset + kRailWidth, kClothCornerRadius);
    const float clothShade = smoothstep(0.0f, 0.05f, -cloth);
    result = over(result, paint(mix(kClothEdge, kCloth, clothShade), inside(cloth)));

    result = over(result, paint(kPocketLinerColour, inside(circle(p, kPocket, kPocketRadius))));
    result =
        over(result, paint(kPocketHole, inside(circle(p, kPocket, kPocketRadius - kPocketLiner))));

    // Shadows first, so that neither ball is darkened by the other's.
    for (const Point& ball : {kCueBall, kYellowBall})
    {
        const Point shadow{ball.x + kShadowOffset.x, ball.y + kShadowOffset.y};
        result =
            over(result, paint(sf::Color::Black, 0.35f * inside(circle(p, shadow, kBallRadius))));
    }

    // The aim line runs from the cue ball's rim to the yellow ball's.
    const float dx = kYellowBall.x - kCueBall.x;
    const float dy = kYellowBall.y - kCueBall.y;
    const float gap = length(Point{dx, dy});
    const Point along{dx / gap, dy / gap};
    const Point from{kCueBall.x + along.x * kBallRadius, kCueBall.y + along.y * kBallRadius};
    const Point to{kYellowBall.x - along.x * kBallRadius, kYellowBall.y - along.y * kBallRadius};
    result = over(result, paint(kAimRed, inside(segment(p, from, to, kAimLineHalfWidth))));

    Paint cue = ballPaint(p, kCueBall, kCueWhite);
    cue.a = inside(circle(p, kCueBall, kBallRadius));
    result = over(result, cue);
    Paint yellow = ballPaint(p, kYellowBall, kYellow);
    yellow.a = inside(circle(p, kYellowBall, kBallRadius));
    result = over(result, yellow);
    return toColor(result);
}

sf::Image drawIcon(unsigned size)
{
    sf::Image icon;
    icon.create(size, size, sf::Color::Transparent);
    const float pixel = 1.0f / static_cast<float>(size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x)
            icon.setPixel(x, y, iconPixel(Point{(x + 0.5f) * pixel, (y + 0.5f) * pixel}, pixel));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
    {
        std::cerr << "Usage: icon-generator SIZE output.png [SIZE output.png]...\n";
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string sizeText = argv[i];
        const std::string path = argv[i + 1];
        const unsigned long size = std::strtoul(sizeText.c_str(), nullptr, 10);
        if (size < 16 || size > 1024)
        {
            std::cerr << "icon-generator: size '" << sizeText << "' is not from 16 to 1024\n";
            return 2;
        }
        if (!savePng(drawIcon(static_cast<unsigned>(size)), path))
        {
            std::cerr << "icon-generator: unable to write " << path << "\n";
            return 1;
        }
        std::cout << "Wrote " << path << " (" << size << " x " << size << ")\n";
    }
    return 0;
}
