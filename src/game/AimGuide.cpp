/*
 * Finds where the cue ball would first touch something when it moves along an angle, and draws the
 * result. castCueBall() tries the fixtures of the other bodies, solving circles directly and
 * leaving other shapes to Box2D's shape cast, and keeps the nearest meeting. show() stores that
 * contact and places the lines and the ghost from it. draw() then chooses among them by the
 * contact's flags, so it shows the state of the last show().
 */
#include "game/AimGuide.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
/// The aim line's colour, as the plain aim line's; the ghost's outline; the struck ball's line.
const sf::Color kLineColour = sf::Color::Red;
const sf::Color kGhostColour(255, 255, 255, 210);
const sf::Color kStruckColour(255, 230, 0, 255);
/// The ghost's outline, metres: about two pixels of the window.
constexpr float kGhostOutline = 0.015f;

/// Whether the two fixtures collide, as Box2D's default contact filter says.
bool collide(const b2Fixture& first, const b2Fixture& second)
{
    const b2Filter& a = first.GetFilterData();
    const b2Filter& b = second.GetFilterData();
    // A shared group other than 0 decides alone: positive collides, negative does not. Otherwise
    // each fixture's mask must accept the other's category; one side is not enough.
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

/// How far along `direction` (a unit vector) a circle of radius `radius` from `start` goes
/// before it touches the circle at `centre` of radius `other`; negative for never.
float circleDistance(b2Vec2 start, b2Vec2 direction, float radius, b2Vec2 centre, float other)
{
    const b2Vec2 offset = start - centre;
    // Treats the moving circle as a point and the other as a circle of both radii together, which
    // gives the same distance.
    const float reach = radius + other;
    const float along = b2Dot(offset, direction);
    const float apart = b2Dot(offset, offset) - reach * reach;
    // Already touching: met at once if the circle moves towards it, never if away.
    if (apart <= 0.0f)
        return along < 0.0f ? 0.0f : -1.0f;
    // The distance t solves t * t + 2 * along * t + apart = 0. A negative discriminant means the
    // path passes by; `along` of 0 or more means the circle is not getting closer.
    const float discriminant = along * along - apart;
    if (discriminant < 0.0f || along >= 0.0f)
        return -1.0f;
    // The smaller root is the first touch. From 5 away, straight at the centre with radii of 1
    // each: along is -5, apart 25 - 4 = 21, the discriminant 4, and the distance 5 - 2 = 3.
    return -along - std::sqrt(discriminant);
}

sf::Vector2f toScreen(b2Vec2 point)
{
    return {point.x, point.y};
}
} // namespace

AimContact castCueBall(const b2World& world, const b2Body& cueBall, float angle, float length)
{
    const b2Fixture* cueFixture = cueBall.GetFixtureList();
    const b2Vec2 start = cueBall.GetPosition();
    // A unit vector, as circleDistance() requires, so distances along it are in metres.
    const b2Vec2 direction(std::cos(angle), std::sin(angle));
    AimContact contact;
    // When nothing is met, the ghost stays at the full length and gives the aim line its end.
    contact.ghost = start + length * direction;
    // The first fixture stands for the whole ball and must be a circle; otherwise the contact is
    // returned as not met.
    if (cueFixture == nullptr || cueFixture->GetType() != b2Shape::e_circle)
        return contact;
    const float radius = cueFixture->GetShape()->m_radius;

    float nearest = length;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // The cue ball would otherwise meet itself, and disabled bodies take no part in
        // collisions.
        if (body == &cueBall || !body->IsEnabled())
            continue;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            if (fixture->IsSensor() || !collide(*cueFixture, *fixture))
                continue;
            const b2Shape* shape = fixture->GetShape();
            if (shape->GetType() == b2Shape::e_circle)
            {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                // The circle may sit off its body's origin, so its centre is taken through the
                // body's transform.
                const b2Vec2 centre = b2Mul(body->GetTransform(), circle->m_p);
                const float distance =
                    circleDistance(start, direction, radius, centre, circle->m_radius);
                // `nearest` shrinks with each meeting kept, so the order of bodies matters only
                // for a tie, which the earlier one wins.
                if (distance < 0.0f || distance >= nearest)
                    continue;
                nearest = distance;
                contact.met = true;
                contact.body = body;
                contact.ghost = start + distance * direction;
                // The line from the ghost's centre to the other centre gives both the contact
                // point and the direction of the struck ball.
                b2Vec2 towards = centre - contact.ghost;
                towards.Normalize();
                contact.point = contact.ghost + radius * towards;
                // A circle on a body that is not dynamic still stops the cue ball, but gets no
                // struck line.
                contact.ball = body->GetType() == b2_dynamicBody;
                contact.struck = centre;
                contact.struckDirection = towards;
                continue;
            }
            // A chain shape has one child per edge, and each is cast on its own.
            for (int32 child = 0; child < shape->GetChildCount(); ++child)
            {
                b2ShapeCastInput input;
                input.proxyA.Set(shape, child);
                input.proxyB.Set(cueFixture->GetShape(), 0);
                input.transformA = body->GetTransform();
                input.transformB = cueBall.GetTransform();
                // The cast goes only as far as the nearest meeting yet, so lambda is a fraction of
                // `nearest`, not of `length`: with 2 and 0.25 the distance is 0.5.
                input.translationB = nearest * direction;
                b2ShapeCastOutput output;
                if (!b2ShapeCast(&output, &input))
                    continue;
                const float distance = output.lambda * nearest;
                if (distance >= nearest)
                    continue;
                nearest = distance;
                contact.met = true;
                contact.body = body;
                contact.ghost = start + distance * direction;
                contact.point = output.point;
                // A ball farther away may have set this before. Its struck values stay in the
                // contact, but draw() leaves the struck line out when `ball` is false.
                contact.ball = false;
            }
        }
    }
    return contact;
}

AimGuide::AimGuide() : aimLine(sf::Lines, 2), struckLine(sf::Lines, 2)
{
    for (std::size_t i = 0; i < 2; ++i)
    {
        aimLine[i].color = kLineColour;
        struckLine[i].color = kStruckColour;
    }
    ghost.setFillColor(sf::Color::Transparent);
    ghost.setOutlineColor(kGhostColour);
    ghost.setOutlineThickness(kGhostOutline);
    ghost.setPointCount(40);
}

void AimGuide::show(const AimContact& contact, b2Vec2 start, float radius)
{
    shown = contact;
    aimLine[0].position = toScreen(start);
    aimLine[1].position = toScreen(contact.ghost);
    ghost.setRadius(radius);
    // SFML places a circle by the top left of its bounds; this origin makes the position below
    // mean the centre. It depends on the radius, so it is set again each time.
    ghost.setOrigin(radius, radius);
    ghost.setPosition(toScreen(contact.ghost));
    struckLine[0].position = toScreen(contact.struck);
    struckLine[1].position = toScreen(contact.struck + kStruckLineLength * contact.struckDirection);
}

void AimGuide::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    // The states passed in are not used, so a caller's transform has no effect on the guide. With
    // nothing met, this line is all that is drawn.
    target.draw(aimLine, sf::RenderStates::Default);
    if (!shown.met)
        return;
    target.draw(ghost, sf::RenderStates::Default);
    if (shown.ball)
        target.draw(struckLine, sf::RenderStates::Default);
}
