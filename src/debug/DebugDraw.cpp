/*
 * Turns each drawing request into SFML vertex arrays and appends them to `arrays`, without drawing
 * anything itself. Colours go through toColor() and points through vertexAt(), and both kinds of
 * circle share appendRim(). The order of appending matters, since later arrays are drawn over
 * earlier ones.
 */
#include "debug/DebugDraw.hpp"

#include <cmath>

namespace
{
/// Points on a circle's rim.
constexpr int kRimPoints = 30;
/// Angle between rim points, radians (6.3 / 29): the last point lies just past a full turn.
constexpr float kRimStep = 0.21724139f;

/// The engine's colour channels are fractions; its alpha is not used, so fills are opaque.
sf::Color toColor(const b2Color& color)
{
    // The casts cut off the fraction, so 0.5 becomes 127. Channels must lie between 0 and 1 to fit
    // a byte.
    return sf::Color(static_cast<sf::Uint8>(color.r * 255.0f),
                     static_cast<sf::Uint8>(color.g * 255.0f),
                     static_cast<sf::Uint8>(color.b * 255.0f), 255);
}

sf::Vertex vertexAt(const b2Vec2& point, sf::Color color)
{
    // Coordinates stay in metres; the target's view has to bring them to the screen.
    return sf::Vertex(sf::Vector2f(point.x, point.y), color);
}

void appendRim(sf::VertexArray& array, const b2Vec2& center, float radius, sf::Color color)
{
    // The last point is at 29 steps, or 6.3 radians, against about 6.283 for a full turn, so a
    // strip or fan closes without repeating the first point.
    for (int i = 0; i < kRimPoints; ++i)
    {
        const float angle = static_cast<float>(i) * kRimStep;
        const b2Vec2 point = center + radius * b2Vec2(std::cos(angle), std::sin(angle));
        array.append(vertexAt(point, color));
    }
}
} // namespace

void DebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    const sf::Color colour = toColor(color);
    sf::VertexArray outline(sf::LineStrip);
    for (int32 i = 0; i < vertexCount; ++i)
        outline.append(vertexAt(vertices[i], colour));
    // A line strip does not close by itself, so four corners need five points. Reading vertices[0]
    // requires at least one corner.
    outline.append(vertexAt(vertices[0], colour));
    arrays.push_back(std::move(outline));
}

void DebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    const sf::Color colour = toColor(color);
    sf::VertexArray fill(sf::Quads);
    for (int32 i = 0; i < vertexCount; ++i)
        fill.append(vertexAt(vertices[i], colour));
    arrays.push_back(std::move(fill));
}

void DebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    sf::VertexArray outline(sf::LineStrip);
    appendRim(outline, center, radius, toColor(color));
    arrays.push_back(std::move(outline));
}

void DebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                const b2Color& color)
{
    const sf::Color colour = toColor(color);
    sf::VertexArray fan(sf::TriangleFan);
    // All triangles of a fan share its first vertex, so the centre must come before the rim.
    fan.append(vertexAt(center, colour));
    appendRim(fan, center, radius, colour);
    arrays.push_back(std::move(fan));

    // The radius line shows the body's rotation.
    sf::VertexArray radiusLine(sf::Lines);
    radiusLine.append(vertexAt(center, sf::Color::Red));
    radiusLine.append(vertexAt(center + radius * axis, sf::Color::Red));
    // Appended after the fan, or the fill would cover the line.
    arrays.push_back(std::move(radiusLine));
}

void DebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    const sf::Color colour = toColor(color);
    sf::VertexArray segment(sf::Lines);
    segment.append(vertexAt(p1, colour));
    segment.append(vertexAt(p2, colour));
    arrays.push_back(std::move(segment));
}

// Collects nothing, but b2Draw declares the method pure virtual, so the class needs it.
void DebugDraw::DrawTransform(const b2Transform&) {}

// The requested size is ignored, as an SFML vertex has no place for one.
void DebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color& color)
{
    sf::VertexArray point(sf::Points);
    point.append(vertexAt(p, toColor(color)));
    arrays.push_back(std::move(point));
}
