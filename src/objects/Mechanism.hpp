#pragma once

#include "objects/PhysicalObject.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <box2d/b2_polygon_shape.h>

class b2World;

/// What the slider, the spinners and the trapdoors share: a static anchor (the object's `body`)
/// and a moving part joined to it, drawn as the moving part's rectangle. Each mechanism adds the
/// joint and motor that move it.
class Mechanism : public sf::RectangleShape, public PhysicalObject
{
public:
    /// Draws a plain rectangle copy with default states; `states` is ignored.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

    /// The moving part (the slider's bar, a spinner's first arm, a trapdoor's flap); owned by
    /// the world.
    b2Body* movingBody = nullptr;
    b2PolygonShape anchorShape;
    b2PolygonShape movingShape;
    b2BodyDef anchorBodyDef;

protected:
    /// Half the side of the slider's and the spinners' anchor squares, metres.
    static constexpr float kAnchorHalfSide = 0.005f;

    Mechanism() = default;

    /// Creates the static anchor at `position` turned by `angleDegrees`, then the dynamic moving
    /// body at `position` unturned, each with its box (skin radius 0): the anchor a square of
    /// half side `anchorHalfSide`, the moving body `size`, filtered with the given bits.
    void createAnchorAndMovingBody(b2World* world, sf::Vector2f position, int angleDegrees,
                                   float anchorHalfSide, sf::Vector2f size, uint16 movingCategory,
                                   uint16 movingMask);
};
