/*
 * Copies the state of a running game into plain values for planning, answers a few live questions
 * about it and measures distances to shapes. TableView::capture passes the bodies through small
 * converters, and its result keeps no link to the game. TableStatus instead holds a reference and
 * reads the game anew at each call, so the game must outlive it. Both judge the flaps through
 * isOpen, so a snapshot and a live query follow the same rule.
 */
#include "bot/TableView.hpp"

#include "game/GameManager.hpp"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
/// How close (radians) a flap must be to its open limit to count as open.
constexpr float kOpenFlapTolerance = 0.05f;

// Reads just the body's first fixture. Without one, or with a shape other than a polygon, the
// outline has no vertices and zero skin. Vertices stay in the body's frame, so callers must supply
// its position and angle to place them.
Outline outlineOf(const b2Body* body)
{
    Outline outline;
    const b2Fixture* fixture = body->GetFixtureList();
    if (fixture == nullptr || fixture->GetType() != b2Shape::e_polygon)
        return outline;
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    outline.vertices.assign(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
    outline.skin = polygon->m_radius;
    return outline;
}

BallState ballOf(const DynamicPolygon& object)
{
    BallState ball;
    const b2Body* body = object.body;
    ball.position = body->GetPosition();
    ball.velocity = body->GetLinearVelocity();
    ball.angularVelocity = body->GetAngularVelocity();
    // For a circle this is the ball's radius, but for a polygon it is only the engine's skin,
    // which is why capture replaces the cube's value afterwards.
    ball.radius = body->GetFixtureList()->GetShape()->m_radius;
    ball.mass = body->GetMass();
    ball.inPlay = !object.pocketed;
    ball.number = object.number;
    return ball;
}

// Halves the sensor's full size. The body's angle is not read, so the rectangle is taken as
// axis-aligned.
Area areaOf(const Sensor& sensor)
{
    const sf::Vector2f size = sensor.getSize();
    return Area{sensor.body->GetPosition(), b2Vec2(size.x / 2.0f, size.y / 2.0f)};
}

SpinnerState spinnerOf(const Spinner& spinner)
{
    SpinnerState state;
    state.centre = spinner.movingBody->GetPosition();
    state.angle = spinner.movingBody->GetAngle();
    // The speed the motor is set to, not the body's measured spin.
    state.speed = spinner.revoluteJoint()->GetMotorSpeed();
    state.arms.push_back(outlineOf(spinner.movingBody));
    state.arms.push_back(outlineOf(spinner.secondArmBody));
    return state;
}

/// True once the flap's trigger let it go and it has swung all the way open.
bool isOpen(const Trapdoor& trapdoor)
{
    const b2RevoluteJoint* joint = trapdoor.revoluteJoint();
    // A flipped flap opens towards its upper limit, the other kind towards its lower one. With an
    // open limit of 1.50 rad, a joint angle of 1.46 counts as open and 1.44 does not.
    const float openLimit = trapdoor.flipped ? joint->GetUpperLimit() : joint->GetLowerLimit();
    return !trapdoor.closing && std::fabs(joint->GetJointAngle() - openLimit) < kOpenFlapTolerance;
}

FlapState flapOf(const Trapdoor& trapdoor)
{
    FlapState state;
    state.position = trapdoor.movingBody->GetPosition();
    state.angle = trapdoor.movingBody->GetAngle();
    state.open = isOpen(trapdoor);
    state.flap = outlineOf(trapdoor.movingBody);
    return state;
}

/// The walls' inner faces: each wall bounds the side of the table its centre lies on.
void readWalls(const GameManager& game, PhysicsRules& rules)
{
    // The limits start unbounded so that each wall can only tighten its side. With no blocks they
    // stay this wide.
    rules.left = -FLT_MAX;
    rules.right = FLT_MAX;
    rules.top = -FLT_MAX;
    rules.bottom = FLT_MAX;
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const Block& block : game.blocks())
    {
        sumX += block.body->GetPosition().x;
        sumY += block.body->GetPosition().y;
    }
    const float count = static_cast<float>(game.blocks().size());
    // The mean of the block centres is the dividing point, so the walls must surround it for each
    // to land on its proper side.
    const b2Vec2 tableCentre(sumX / count, sumY / count);
    for (const Block& block : game.blocks())
    {
        const b2Vec2 centre = block.body->GetPosition();
        const sf::Vector2f size = block.getSize();
        // A block taller than wide bounds left or right, any other top or bottom, where smaller y
        // is the top. A tall block on the left, centred at x = 0.1 and 0.2 wide, puts the left
        // limit at 0.2. Where several share a side, the innermost face wins.
        if (size.y > size.x)
        {
            if (centre.x < tableCentre.x)
                rules.left = std::max(rules.left, centre.x + size.x / 2.0f);
            else
                rules.right = std::min(rules.right, centre.x - size.x / 2.0f);
        }
        else
        {
            if (centre.y < tableCentre.y)
                rules.top = std::max(rules.top, centre.y + size.y / 2.0f);
            else
                rules.bottom = std::min(rules.bottom, centre.y - size.y / 2.0f);
        }
    }
}
} // namespace

// The farthest point of a convex outline is a vertex, so checking those is enough. The result is
// the radius of a circle round the body's origin, fit for a quick test before the exact distance.
float Outline::reach() const
{
    float farthest = 0.0f;
    for (const b2Vec2& vertex : vertices)
        farthest = std::max(farthest, vertex.Length());
    return farthest + skin;
}

TableView TableView::capture(const GameManager& game)
{
    TableView view;
    view.shotsFired = game.shotsFired();
    const b2Body* cueBody = game.whiteBall().body;
    const b2Fixture* cueFixture = cueBody->GetFixtureList();
    // The cue ball's body and first fixture supply these values for the whole motion model, so the
    // other balls are predicted with them too.
    view.rules.linearDamping = cueBody->GetLinearDamping();
    view.rules.angularDamping = cueBody->GetAngularDamping();
    view.rules.restitution = cueFixture->GetRestitution();
    view.rules.friction = cueFixture->GetFriction();
    view.rules.restitutionThreshold = cueFixture->GetRestitutionThreshold();
    view.rules.velocityIterations = GameManager::kSolverIterations;
    view.rules.positionIterations = GameManager::kSolverIterations;
    readWalls(game, view.rules);

    // Pocketed balls are copied as well, marked by inPlay, so that indices keep matching the
    // game's own list.
    for (const DynamicPolygon& ball : game.balls())
        view.balls.push_back(ballOf(ball));
    view.cue = ballOf(game.whiteBall());
    view.aimAngle = game.whiteBall().getAimAngle();
    view.cube = ballOf(game.cube());
    view.cubeAngle = game.cube().body->GetAngle();
    view.cubeOutline = outlineOf(game.cube().body);
    // The cube's "radius" is that of the circle round its corners.
    view.cube.radius = view.cubeOutline.reach();

    // A predicted shot names its pocket by its place in this list, so the order must not change.
    view.pockets = {areaOf(game.pocketTopLeft()), areaOf(game.pocketTopRight()),
                    areaOf(game.pocketBottomLeft()), areaOf(game.pocketBottomRight())};
    view.spinnerTrigger = areaOf(game.spinnerSensor());
    view.trapdoorTrigger = areaOf(game.trapdoorSensor());

    view.spinners = {spinnerOf(game.spinner1()), spinnerOf(game.spinner2())};

    const Slider& slider = game.slider();
    view.slider.position = slider.movingBody->GetPosition();
    view.slider.angle = slider.movingBody->GetAngle();
    // The direction of travel comes from the slider's body, not from the moving bar, whose own
    // angle is stored above.
    const float axisAngle = slider.body->GetAngle();
    view.slider.axis.Set(std::cos(axisAngle), std::sin(axisAngle));
    view.slider.speed = slider.speed();
    view.slider.reverseCooldown = slider.reverseCooldown();
    view.slider.centreX = slider.centreX();
    view.slider.range = slider.range();
    view.slider.bar = outlineOf(slider.movingBody);

    view.flaps = {flapOf(game.trapdoor1()), flapOf(game.trapdoor2())};
    return view;
}

// An empty list counts as open, so the answer means something only for a captured view.
bool TableView::trapdoorsOpen() const
{
    return std::all_of(flaps.begin(), flaps.end(), [](const FlapState& flap) { return flap.open; });
}

bool TableStatus::areBallsStill() const
{
    return game.areBallsStill();
}

bool TableStatus::isCueBallAtRest() const
{
    return game.whiteBall().isAtRest();
}

bool TableStatus::allPocketed() const
{
    return game.allPocketed();
}

int TableStatus::pocketedCount() const
{
    return game.pocketedCount();
}

// The index is not range-checked; it must be at least 0 and below the number of balls.
bool TableStatus::isPocketed(int index) const
{
    return game.balls()[static_cast<std::size_t>(index)].pocketed;
}

int TableStatus::shotsFired() const
{
    return game.shotsFired();
}

float TableStatus::charge() const
{
    return game.charge();
}

// The cue ball is tested in every case, while pocketed balls are passed over whatever their speed.
// The comparison is strict, so a limit of 0 is never met.
bool TableStatus::areBallsSlowerThan(float speed) const
{
    const auto slower = [speed](const DynamicPolygon& ball)
    { return ball.body->GetLinearVelocity().Length() < speed; };
    return slower(game.whiteBall()) &&
           std::all_of(game.balls().begin(), game.balls().end(),
                       [&](const DynamicPolygon& ball) { return ball.pocketed || slower(ball); });
}

float TableStatus::aimAngle() const
{
    return game.whiteBall().getAimAngle();
}

b2Vec2 TableStatus::cubePosition() const
{
    return game.cube().body->GetPosition();
}

bool TableStatus::trapdoorsOpen() const
{
    return isOpen(game.trapdoor1()) && isOpen(game.trapdoor2());
}

// Expects counter-clockwise vertices, since the sign of each separation rests on that. An outline
// with no vertices yields -FLT_MAX. Callers add the skin to their own reach.
float distanceToOutline(const b2Vec2& point, const Outline& outline, const b2Vec2& position,
                        float angle)
{
    // Work in the outline's frame: undo the body's placement on the point instead.
    const b2Vec2 p = b2MulT(b2Transform(position, b2Rot(angle)), point);
    const std::vector<b2Vec2>& v = outline.vertices;
    const std::size_t count = v.size();
    float deepest = -FLT_MAX;
    float nearest = FLT_MAX;
    bool inside = true;
    for (std::size_t i = 0; i < count; ++i)
    {
        const b2Vec2 a = v[i];
        const b2Vec2 b = v[(i + 1) % count];
        const b2Vec2 edge = b - a;
        // Counter-clockwise outlines have their outward normal on the edge's right.
        b2Vec2 normal(edge.y, -edge.x);
        normal.Normalize();
        const float separation = b2Dot(normal, p - a);
        if (separation > 0.0f)
            inside = false;
        deepest = std::max(deepest, separation);
        // Clamping keeps the closest point between the edge's two ends, so that corners are
        // measured properly.
        const float t = b2Clamp(b2Dot(p - a, edge) / b2Dot(edge, edge), 0.0f, 1.0f);
        nearest = std::min(nearest, b2Distance(p, a + t * edge));
    }
    // Outside, the largest separation would fall short near a corner: for a square from (-1, -1)
    // to (1, 1) and the point (4, 5) it is 4, while the nearest corner is 5 away. Inside, it is
    // the negative distance to the closest edge, -0.5 for the point (0.5, 0).
    return inside ? deepest : nearest;
}

// Each axis contributes only what lies beyond the half size. For half sizes 2 and 1 and an offset
// of (5, 5), the excesses are 3 and 4 and the distance is 5.
float distanceToArea(const b2Vec2& point, const Area& area)
{
    const float dx = std::max(std::fabs(point.x - area.centre.x) - area.halfSize.x, 0.0f);
    const float dy = std::max(std::fabs(point.y - area.centre.y) - area.halfSize.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}
