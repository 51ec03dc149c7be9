#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <box2d/b2_collision.h>
#include <gtest/gtest.h>

/// Expects a fixture's box to span from `lower` to `upper` (metres).
inline void expectArea(const b2AABB& box, b2Vec2 lower, b2Vec2 upper)
{
    EXPECT_NEAR(box.lowerBound.x, lower.x, 1e-5f);
    EXPECT_NEAR(box.lowerBound.y, lower.y, 1e-5f);
    EXPECT_NEAR(box.upperBound.x, upper.x, 1e-5f);
    EXPECT_NEAR(box.upperBound.y, upper.y, 1e-5f);
}

/// Expects a drawn shape's bounds to span from `lower` to `upper` (metres).
inline void expectArea(const sf::FloatRect& drawn, b2Vec2 lower, b2Vec2 upper)
{
    EXPECT_NEAR(drawn.left, lower.x, 1e-5f);
    EXPECT_NEAR(drawn.top, lower.y, 1e-5f);
    EXPECT_NEAR(drawn.left + drawn.width, upper.x, 1e-5f);
    EXPECT_NEAR(drawn.top + drawn.height, upper.y, 1e-5f);
}
