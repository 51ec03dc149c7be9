#pragma once

#include "common/StateText.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class DynamicPolygon;
class GameManager;
class b2Joint;

// A table text's words for one body, one joint's motor and one piece: written, read and checked,
// and set back. TableSave.cpp and TableRestore.cpp walk the table with them.

/// What the text keeps of a body.
struct BodyValues
{
    b2Vec2 position;
    float angle = 0.0f;
    b2Vec2 velocity;
    float angularVelocity = 0.0f;
    bool awake = false;
    /// Seconds the body has rested, as Box2D counts towards putting it to sleep.
    float sleepTime = 0.0f;
};

/// What the text keeps of a revolute or prismatic joint's motor.
struct MotorValues
{
    float speed = 0.0f;
    bool enabled = false;
};

/// What a cue ball, the cube or a numbered ball keeps of its own.
struct PieceValues
{
    bool pocketed = false;
    bool respawnPending = false;
    std::uint32_t colour = 0;
};

/// Every body of `game`'s world, in the world's order.
std::vector<b2Body*> bodiesOf(const GameManager& game);
/// Every joint of `game`'s world with a motor, in the world's order.
std::vector<b2Joint*> motorJointsOf(const GameManager& game);

void writeBody(StateWriter& out, const b2Body& body);
/// Reads the values of `body`, the one at `index` of `count`, and checks that they could be its:
/// a fixed body where it stands, a moving one near the table and awake.
bool readBody(StateReader& in, const b2Body& body, std::size_t index, std::size_t count,
              BodyValues& values);
/// Sets how long `body` has rested; last, since waking a body starts that count again.
void setSleepTime(b2Body& body, float seconds);

MotorValues motorOf(const b2Joint* joint);
void setMotor(b2Joint* joint, const MotorValues& motor);

void writePiece(StateWriter& out, const DynamicPolygon& piece);
bool readPiece(StateReader& in, PieceValues& piece);
void setPiece(DynamicPolygon& piece, const PieceValues& values);
