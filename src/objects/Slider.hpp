#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_prismatic_joint.h>

class b2World;

/// A motor-driven bar that slides back and forth along a fixed axis, reversing once its x has
/// moved more than `range` from where it was placed. Also the base of Spinner and Trapdoor,
/// which reuse its anchor body, moving body and shapes with joints of their own.
class Slider : public sf::RectangleShape, public PhysicalObject
{
public:
    /// A placeholder that creates nothing in the world.
    Slider() = default;
    /// An anchor at `position` turned by `angle` degrees and a bar of `size` (length along the
    /// axis, then thickness) on a prismatic joint along the anchor's x axis.
    Slider(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour, int angle,
           float range);

    /// Draws a plain rectangle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;
    /// Follows the bar and runs the reversal test; only called on a constructed slider.
    void update() override;

    /// The bar (a spinner's first arm, a trapdoor's flap); owned by the world.
    b2Body* movingBody = nullptr;
    b2PolygonShape anchorShape;
    b2PolygonShape movingShape;
    b2BodyDef anchorBodyDef;
    /// Owned by the world.
    b2PrismaticJoint* joint = nullptr;
    b2PrismaticJointDef jointDef;
    /// Motor speed along the axis in m/s; its sign is the current direction.
    float speed = 1.25f;
    /// The slider's x at construction, metres.
    float centreX = 0.0f;
    /// How far the bar's x may move from `centreX` before it reverses, metres.
    float range = 0.0f;
    /// Updates left before the reversal test runs again.
    int reverseCooldown = 0;

protected:
    /// Creates the static anchor at `position` turned by `angleDegrees`, then the dynamic moving
    /// body at `position` unturned, each with its box (skin radius 0): the anchor a square of
    /// half side `anchorHalfSide`, the moving body `size`, filtered with the given bits.
    void createAnchorAndMovingBody(b2World* world, sf::Vector2f position, int angleDegrees,
                                   float anchorHalfSide, sf::Vector2f size, uint16 movingCategory,
                                   uint16 movingMask);
};
