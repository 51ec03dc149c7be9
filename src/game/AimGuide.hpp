#pragma once

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <box2d/b2_math.h>

class b2Body;
class b2World;

/// Where the cue ball, sent along an aim, first meets something: the aim line's ray cast made as
/// wide as the cue ball. Everything the cue ball collides with can stop it, at the bodies' places
/// now.
struct AimContact
{
    /// Whether it meets anything within the length cast; if not, `ghost` is the far end.
    bool met = false;
    /// The cue ball's centre as it first touches, metres.
    b2Vec2 ghost{0.0f, 0.0f};
    /// Where the two touch.
    b2Vec2 point{0.0f, 0.0f};
    /// The body it meets; null when it meets nothing.
    const b2Body* body = nullptr;
    /// Whether that is a ball (a moving circle): it then goes off along `struckDirection`, the
    /// line from the ghost's centre to its own.
    bool ball = false;
    b2Vec2 struck{0.0f, 0.0f};
    b2Vec2 struckDirection{0.0f, 0.0f};
};

/// Casts `cueBall` (a body with one circle) from where it stands along `angle` (radians, as
/// the aim) for `length` metres against every fixture of `world` it collides with: circles
/// exactly, the ray against the circle grown by the cue ball's radius, and other shapes by
/// Box2D's shape cast. A ball already touching the cue ball in front of it is met at once.
AimContact castCueBall(const b2World& world, const b2Body& cueBall, float angle, float length);

/// The aiming guide: the aim line to where the cue ball first meets a ball or a cushion, a
/// ghost ball there, and a short line where a ball it meets goes.
class AimGuide : public sf::Drawable
{
public:
    AimGuide();
    /// Shows `contact` for the cue ball at `start` of radius `radius`, metres.
    void show(const AimContact& contact, b2Vec2 start, float radius);
    const AimContact& contact() const { return shown; }

    /// How long the struck ball's line is, metres.
    static constexpr float kStruckLineLength = 0.6f;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    AimContact shown;
    sf::VertexArray aimLine;
    sf::VertexArray struckLine;
    sf::CircleShape ghost;
};
