#pragma once

#include "game/UpdateInput.hpp"

#include <box2d/b2_math.h>

#include <vector>

class GameManager;

/// An axis-aligned rectangle, metres: a pocket or a trigger area.
struct Area
{
    b2Vec2 centre{0.0f, 0.0f};
    b2Vec2 halfSize{0.0f, 0.0f};
};

/// A convex outline in its body's frame, with the engine's skin radius around it.
struct Outline
{
    std::vector<b2Vec2> vertices;
    float skin = 0.0f;

    /// How far the outline reaches from its body's origin, skin included.
    float reach() const;
};

/// A ball, the cue ball or the cube as the bot sees it at one instant.
struct BallState
{
    b2Vec2 position{0.0f, 0.0f};
    b2Vec2 velocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    float radius = 0.0f;
    float mass = 0.0f;
    bool inPlay = true;
    /// 1 to 15 for the numbered balls, 0 for the cue ball, -1 for the cube.
    int number = 0;
};

/// A spinner's cross: where it turns, how far it has turned and how fast (rad/s, signed).
struct SpinnerState
{
    b2Vec2 centre{0.0f, 0.0f};
    float angle = 0.0f;
    float speed = 0.0f;
    std::vector<Outline> arms;
};

/// The slider's bar and the rule that turns it round.
struct SliderState
{
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    /// Unit direction of the slide.
    b2Vec2 axis{1.0f, 0.0f};
    /// Motor speed along the axis, m/s, signed.
    float speed = 0.0f;
    int reverseCooldown = 0;
    float centreX = 0.0f;
    float range = 0.0f;
    Outline bar;
};

/// A trapdoor flap where it is now.
struct FlapState
{
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    /// True once its trigger let it go and it has swung all the way open.
    bool open = false;
    Outline flap;
};

/// The physical values that the bot's motion model needs, as the bodies carry them.
struct PhysicsRules
{
    float step = kUpdateInterval;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;
    /// Below this closing speed (m/s) the engine makes a contact inelastic.
    float restitutionThreshold = 1.0f;
    /// The world step's solver iterations, as the game asks for them.
    int velocityIterations = 0;
    int positionIterations = 0;
    /// Inner faces of the walls: the playing area.
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

/// Everything the bot reads from the game to choose a play, copied out so that planning never
/// touches the game. Built by reading public members only; nothing is changed.
struct TableView
{
    /// Shots the game had fired when the table was read.
    int shotsFired = 0;
    PhysicsRules rules;
    /// Indexed as GameManager::balls.
    std::vector<BallState> balls;
    BallState cue;
    float aimAngle = 0.0f;
    BallState cube;
    float cubeAngle = 0.0f;
    Outline cubeOutline;
    /// Top-left, top-right, bottom-left, bottom-right.
    std::vector<Area> pockets;
    Area spinnerTrigger;
    Area trapdoorTrigger;
    std::vector<SpinnerState> spinners;
    SliderState slider;
    std::vector<FlapState> flaps;

    /// Reads the game as it stands after its last update.
    static TableView capture(const GameManager& game);

    /// Whether both trapdoor flaps stand open.
    bool trapdoorsOpen() const;
};

/// What the bot checks on every update, read from the game as it stands when asked: a few
/// answers, where a TableView copies the whole table. Holds on to the game; nothing is changed.
class TableStatus
{
public:
    explicit TableStatus(const GameManager& game) : game(game) {}

    /// GameManager::areBallsStill: the balls stand where a plan may start from.
    bool areBallsStill() const;
    /// Whether every numbered ball in play and the cue ball move slower than `speed`, m/s.
    bool areBallsSlowerThan(float speed) const;
    /// Whether the cue ball is below the game's rest speed, so that a shot can be fired.
    bool isCueBallAtRest() const;
    bool allPocketed() const;
    int pocketedCount() const;
    /// Whether ball `index` (as GameManager::balls) has been pocketed.
    bool isPocketed(int index) const;
    int shotsFired() const;
    float charge() const;
    /// The cue ball's aim, radians, as it has been turned (not wrapped).
    float aimAngle() const;
    b2Vec2 cubePosition() const;
    /// Whether both trapdoor flaps stand open, as TableView::trapdoorsOpen says.
    bool trapdoorsOpen() const;

private:
    const GameManager& game;
};

/// Shortest distance from `point` to the outline placed at `position` turned by `angle`;
/// negative inside. The skin is not included.
float distanceToOutline(const b2Vec2& point, const Outline& outline, const b2Vec2& position,
                        float angle);
/// Shortest distance from `point` to the area's rectangle; 0 inside.
float distanceToArea(const b2Vec2& point, const Area& area);
