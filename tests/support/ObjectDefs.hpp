#pragma once

#include "objects/DynamicPolygon.hpp"

#include <SFML/System/Vector2.hpp>

// Definitions of the moving objects as the table has them, without a texture, for tests that
// build objects in a world of their own.

/// Any ball or polygon: `radius` metres, `points` corners (2 or fewer for a circle); neither
/// pocketable nor numbered.
inline DynamicPolygonDef shapeDef(sf::Vector2f position, float radius, int points)
{
    DynamicPolygonDef def;
    def.position = position;
    def.radius = radius;
    def.pointCount = points;
    return def;
}

/// Numbered ball `number`: a pocketable circle of radius 0.125 m.
inline DynamicPolygonDef ballDef(sf::Vector2f position, int number)
{
    DynamicPolygonDef def = shapeDef(position, 0.125f, -1);
    def.textureRect = sf::IntRect(0, 528, 128, 128);
    def.pocketable = true;
    def.number = number;
    return def;
}

/// The cube: a square on a circle of radius 0.25 m, standing on a corner.
inline DynamicPolygonDef cubeDef(sf::Vector2f position)
{
    DynamicPolygonDef def = shapeDef(position, 0.25f, 4);
    def.textureRect = sf::IntRect(0, 896, 128, 128);
    def.number = DynamicPolygon::kCubeNumber;
    return def;
}

/// The cue ball: a circle of radius 0.15 m.
inline DynamicPolygonDef cueBallDef(sf::Vector2f position)
{
    DynamicPolygonDef def = shapeDef(position, 0.15f, -1);
    def.textureRect = sf::IntRect(896, 656, 128, 128);
    def.number = DynamicPolygon::kCueBallNumber;
    return def;
}
