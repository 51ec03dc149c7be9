#include "game/BodyState.hpp"

#include "game/GameManager.hpp"

#include <box2d/b2_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
/// How far from the table's centre a body may stand, metres: play keeps every body within a
/// few metres, and a world with bodies much further out misbehaves.
constexpr float kFarthest = 1.0e6f;

// Box2D offers no way to read or set how long a body has rested, which decides when it falls
// asleep. A restored body that starts that count again creeps on for up to half a second where
// the saved one would have stopped, so the count is saved and restored through a pointer to the
// member. An explicit instantiation may name a private member: the friend function it defines
// hands the pointer out.
float b2Body::*sleepTimeMember();
template <float b2Body::*Member> struct SleepTimeAccess
{
    friend float b2Body::*sleepTimeMember() { return Member; }
};
template struct SleepTimeAccess<&b2Body::m_sleepTime>;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool hasMotor(const b2Joint* joint)
{
    return joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint;
}

/// "body 7 of 39" for the body at `index`.
std::string bodyName(std::size_t index, std::size_t count)
{
    return "body " + std::to_string(index + 1) + " of " + std::to_string(count);
}
} // namespace

std::vector<b2Body*> bodiesOf(const GameManager& game)
{
    std::vector<b2Body*> bodies;
    for (b2Body* body = game.world()->GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.push_back(body);
    return bodies;
}

std::vector<b2Joint*> motorJointsOf(const GameManager& game)
{
    std::vector<b2Joint*> joints;
    for (b2Joint* joint = game.world()->GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        if (hasMotor(joint))
            joints.push_back(joint);
    }
    return joints;
}

void writeBody(StateWriter& out, const b2Body& body)
{
    out.floatBits(body.GetPosition().x);
    out.floatBits(body.GetPosition().y);
    out.floatBits(body.GetAngle());
    out.floatBits(body.GetLinearVelocity().x);
    out.floatBits(body.GetLinearVelocity().y);
    out.floatBits(body.GetAngularVelocity());
    out.flag(body.IsAwake());
    out.floatBits(body.*sleepTimeMember());
}

bool readBody(StateReader& in, const b2Body& body, std::size_t index, std::size_t count,
              BodyValues& values)
{
    const bool read =
        in.finiteFloat(values.position.x, "x") && in.finiteFloat(values.position.y, "y") &&
        in.finiteFloat(values.angle, "angle") && in.finiteFloat(values.velocity.x, "velocity x") &&
        in.finiteFloat(values.velocity.y, "velocity y") &&
        in.finiteFloat(values.angularVelocity, "angular velocity") &&
        in.flag(values.awake, "awake flag") && in.finiteFloat(values.sleepTime, "resting time");
    if (!read)
        return false;
    const std::string name = bodyName(index, count);
    if (body.GetType() == b2_staticBody)
    {
        // A fixed body never moves: one that stands elsewhere is another table's.
        const bool same = bitsOf(values.position.x) == bitsOf(body.GetPosition().x) &&
                          bitsOf(values.position.y) == bitsOf(body.GetPosition().y) &&
                          bitsOf(values.angle) == bitsOf(body.GetAngle()) &&
                          values.velocity == b2Vec2_zero && values.angularVelocity == 0.0f &&
                          !values.awake && values.sleepTime == 0.0f;
        return same || in.fail(name + " is fixed, and the text has it elsewhere or moving");
    }
    if (std::fabs(values.position.x) > kFarthest || std::fabs(values.position.y) > kFarthest)
        return in.fail(name + " stands too far from the table");
    if (values.sleepTime < 0.0f)
        return in.fail(name + " has rested a negative time");
    // Box2D keeps a sleeping body still; a moving one is woken.
    if (!values.awake && (values.velocity != b2Vec2_zero || values.angularVelocity != 0.0f))
        return in.fail(name + " is asleep but moving");
    return true;
}

void setSleepTime(b2Body& body, float seconds)
{
    body.*sleepTimeMember() = seconds;
}

MotorValues motorOf(const b2Joint* joint)
{
    if (joint->GetType() == e_revoluteJoint)
    {
        const auto* revolute = static_cast<const b2RevoluteJoint*>(joint);
        return MotorValues{revolute->GetMotorSpeed(), revolute->IsMotorEnabled()};
    }
    const auto* prismatic = static_cast<const b2PrismaticJoint*>(joint);
    return MotorValues{prismatic->GetMotorSpeed(), prismatic->IsMotorEnabled()};
}

void setMotor(b2Joint* joint, const MotorValues& motor)
{
    if (joint->GetType() == e_revoluteJoint)
    {
        auto* revolute = static_cast<b2RevoluteJoint*>(joint);
        revolute->SetMotorSpeed(motor.speed);
        revolute->EnableMotor(motor.enabled);
        return;
    }
    auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
    prismatic->SetMotorSpeed(motor.speed);
    prismatic->EnableMotor(motor.enabled);
}

void writePiece(StateWriter& out, const DynamicPolygon& piece)
{
    out.flag(piece.pocketed);
    out.flag(piece.respawnPending);
    out.bits32(piece.getFillColor().toInteger());
}

bool readPiece(StateReader& in, PieceValues& piece)
{
    return in.flag(piece.pocketed, "pocketed flag") &&
           in.flag(piece.respawnPending, "respawn flag") && in.bits32(piece.colour, "tint");
}

void setPiece(DynamicPolygon& piece, const PieceValues& values)
{
    if (values.pocketed)
        piece.takeOutOfPlay();
    piece.respawnPending = values.respawnPending;
    piece.setFillColor(sf::Color(values.colour));
}
