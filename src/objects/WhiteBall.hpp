#pragma once

#include "objects/DynamicPolygon.hpp"

/// The cue ball: a DynamicPolygon with an aim, fired along it when at rest.
class WhiteBall : public DynamicPolygon
{
public:
    WhiteBall() = default;
    /// Made as a DynamicPolygon; the aim starts along +x.
    WhiteBall(b2World* world, const DynamicPolygonDef& def);

    /// The direction of the next shot in radians, clockwise on screen; never wrapped.
    float getAimAngle() const { return aimAngle; }
    /// Adds `delta` radians to the aim.
    void turnAim(float delta) { aimAngle += delta; }
    /// Applies an impulse of `power` newton-seconds along the aim, only when at rest.
    void shoot(float power);

    float aimAngle = 0.0f;
};
