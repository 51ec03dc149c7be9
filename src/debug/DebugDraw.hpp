#pragma once

#include <SFML/Graphics/VertexArray.hpp>
#include <box2d/b2_draw.h>

#include <vector>

/// The engine's debug-drawing callbacks: each request from b2World::DebugDraw becomes one or two
/// SFML vertex arrays in world metres (outlines, fills, segments and points; transforms are
/// skipped), appended to `arrays`. SFMLDebugDraw hands those arrays to the render target.
class DebugDraw : public b2Draw
{
public:
    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                         const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    /// Everything emitted since the last clear, in emission order.
    std::vector<sf::VertexArray> arrays;
};
