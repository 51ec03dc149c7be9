// A table as one line of text and back. The line holds, in order: the bodies in the world's
// order, the joints' motors in the world's order, the slider's and trapdoors' own state, the
// cue ball, the cube, the balls and the walls, the game's counters, and the shots.

#include "game/TableState.hpp"

#include "common/StateText.hpp"
#include "game/GameManager.hpp"

#include <box2d/b2_contact.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
/// The first word of every table text, and the version of its layout.
constexpr char kTableKeyword[] = "table";
constexpr int kTableVersion = 1;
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

float sleepTimeOf(const b2Body& body)
{
    return body.*sleepTimeMember();
}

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

/// "body 7 of 39" for the body at `index`.
std::string bodyName(std::size_t index, std::size_t count)
{
    return "body " + std::to_string(index + 1) + " of " + std::to_string(count);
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

bool readBallSet(StateReader& in, BallSet& balls, const char* what)
{
    std::uint16_t bits = 0;
    if (!in.bits16(bits, what))
        return false;
    balls = BallSet::fromBits(bits);
    return balls.toBits() == bits || in.fail(std::string(what) + " holds no such ball");
}

/// Listens to nothing: the restored world finds its contacts without acting on them, since the
/// saved table has already acted on every contact that touches.
class SilentListener : public b2ContactListener
{
};
} // namespace

std::uint64_t stateHash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string saveTable(const GameManager& game)
{
    StateWriter out;
    out.word(kTableKeyword);
    out.integer(kTableVersion);

    const std::vector<b2Body*> bodies = bodiesOf(game);
    out.word("bodies");
    out.integer(static_cast<long long>(bodies.size()));
    for (const b2Body* body : bodies)
    {
        out.floatBits(body->GetPosition().x);
        out.floatBits(body->GetPosition().y);
        out.floatBits(body->GetAngle());
        out.floatBits(body->GetLinearVelocity().x);
        out.floatBits(body->GetLinearVelocity().y);
        out.floatBits(body->GetAngularVelocity());
        out.flag(body->IsAwake());
        out.floatBits(sleepTimeOf(*body));
    }

    const std::vector<b2Joint*> motors = motorJointsOf(game);
    out.word("motors");
    out.integer(static_cast<long long>(motors.size()));
    for (const b2Joint* joint : motors)
    {
        const MotorValues motor = motorOf(joint);
        out.floatBits(motor.speed);
        out.flag(motor.enabled);
    }

    out.word("slider");
    out.floatBits(game.slider().speed());
    out.integer(game.slider().reverseCooldown());
    out.word("trapdoors");
    for (const Trapdoor* trapdoor : {&game.trapdoor1(), &game.trapdoor2()})
    {
        out.integer(trapdoor->updateCount);
        out.flag(trapdoor->closing);
    }

    out.word("cue");
    writePiece(out, game.whiteBall());
    out.floatBits(game.whiteBall().aimAngle);
    out.word("cube");
    writePiece(out, game.cube());
    out.word("balls");
    out.integer(static_cast<long long>(game.balls().size()));
    for (const DynamicPolygon& ball : game.balls())
        writePiece(out, ball);
    out.word("walls");
    out.integer(static_cast<long long>(game.blocks().size()));
    for (const Block& wall : game.blocks())
        out.bits32(wall.getFillColor().toInteger());

    out.word("counts");
    out.integer(game.pocketed);
    out.floatBits(game.shotCharge);
    out.integer(game.strays);
    out.integer(game.cueBallDrops);
    out.flag(game.firstContactPending);
    out.bits16(game.leftBehind.toBits());

    const auto total = static_cast<int>(game.shots.size());
    const int kept = std::min(total, kShotsKept);
    out.word("shots");
    out.integer(total);
    out.integer(kept);
    for (std::size_t i = game.shots.size() - static_cast<std::size_t>(kept); i < game.shots.size();
         ++i)
    {
        const GameManager::Shot& shot = game.shots[i];
        out.integer(shot.pocketedBefore);
        out.integer(shot.cueBallPocketingsBefore);
        out.bits16(shot.ballsDownBefore.toBits());
        out.bits16(shot.firstContact.toBits());
    }
    out.word("end");
    return out.line();
}

std::string restoreTable(GameManager& game, std::string_view text)
{
    // A played world keeps contacts that a restored one would start without.
    const bool fresh = game.shots.empty() && game.pocketed == 0 && game.strays == 0 &&
                       game.cueBallDrops == 0 && game.physics->GetContactCount() == 0;
    if (!fresh)
        return "the game has been played: a table is restored only onto a fresh one";

    // Everything is read and checked before the game is touched.
    StateReader in(text, kLongestTableText);
    int version = 0;
    if (in.expect(kTableKeyword) &&
        in.integer(version, 0, std::numeric_limits<int>::max(), "version") &&
        version != kTableVersion)
        in.fail("version " + std::to_string(version) + " is not this game's table version " +
                std::to_string(kTableVersion));

    const std::vector<b2Body*> bodies = bodiesOf(game);
    std::vector<BodyValues> bodyValues(bodies.size());
    int count = 0;
    if (in.expect("bodies") && in.integer(count, 0, 100000, "body count") &&
        static_cast<std::size_t>(count) != bodies.size())
        in.fail("the text has " + std::to_string(count) + " bodies, the table " +
                std::to_string(bodies.size()));
    for (std::size_t i = 0; i < bodies.size() && in.ok(); ++i)
        readBody(in, *bodies[i], i, bodies.size(), bodyValues[i]);

    const std::vector<b2Joint*> motors = motorJointsOf(game);
    std::vector<MotorValues> motorValues(motors.size());
    if (in.expect("motors") && in.integer(count, 0, 100000, "motor count") &&
        static_cast<std::size_t>(count) != motors.size())
        in.fail("the text has " + std::to_string(count) + " motors, the table " +
                std::to_string(motors.size()));
    for (MotorValues& motor : motorValues)
    {
        in.finiteFloat(motor.speed, "motor speed");
        in.flag(motor.enabled, "motor flag");
    }

    float sliderSpeed = 0.0f;
    int sliderCooldown = 0;
    in.expect("slider");
    in.finiteFloat(sliderSpeed, "slider speed");
    in.integer(sliderCooldown, 0, Slider::kReverseCooldown, "slider cooldown");
    int updateCounts[2] = {0, 0};
    bool closing[2] = {true, true};
    in.expect("trapdoors");
    for (int i = 0; i < 2; ++i)
    {
        in.integer(updateCounts[i], 0, std::numeric_limits<int>::max(), "trapdoor update count");
        in.flag(closing[i], "trapdoor closing flag");
    }

    PieceValues cue;
    float aimAngle = 0.0f;
    in.expect("cue");
    readPiece(in, cue);
    in.finiteFloat(aimAngle, "aim angle");
    PieceValues cube;
    in.expect("cube");
    readPiece(in, cube);
    if (in.ok() && (cue.pocketed || cube.pocketed))
        in.fail("the cue ball and the cube never stay in a pocket");
    std::vector<PieceValues> balls(game.rack.size());
    if (in.expect("balls") && in.integer(count, 0, 100000, "ball count") &&
        static_cast<std::size_t>(count) != balls.size())
        in.fail("the text has " + std::to_string(count) + " balls, the table " +
                std::to_string(balls.size()));
    for (PieceValues& ball : balls)
        readPiece(in, ball);
    std::vector<std::uint32_t> wallColours(game.walls.size());
    if (in.expect("walls") && in.integer(count, 0, 100000, "wall count") &&
        static_cast<std::size_t>(count) != wallColours.size())
        in.fail("the text has " + std::to_string(count) + " walls, the table " +
                std::to_string(wallColours.size()));
    for (std::uint32_t& colour : wallColours)
        in.bits32(colour, "wall tint");

    int pocketed = 0;
    float charge = 0.0f;
    long long strays = 0;
    int cueBallDrops = 0;
    bool firstContactPending = false;
    BallSet leftBehind;
    in.expect("counts");
    in.integer(pocketed, 0, static_cast<int>(balls.size()), "pocketed count");
    const auto flagged = std::count_if(balls.begin(), balls.end(),
                                       [](const PieceValues& ball) { return ball.pocketed; });
    if (in.ok() && pocketed != flagged)
        in.fail("the pocketed count " + std::to_string(pocketed) + " is not the " +
                std::to_string(flagged) + " balls marked pocketed");
    if (in.finiteFloat(charge, "charge") && (charge < 0.0f || charge > 1.0f))
        in.fail("the charge is outside 0 to 1");
    in.integer(strays, 0, std::numeric_limits<long long>::max() / 2, "stray returns");
    in.integer(cueBallDrops, 0, std::numeric_limits<int>::max(), "cue ball pocketings");
    in.flag(firstContactPending, "first-contact flag");
    readBallSet(in, leftBehind, "balls left behind");

    int total = 0;
    int kept = 0;
    in.expect("shots");
    in.integer(total, 0, std::numeric_limits<int>::max(), "shot count");
    if (in.integer(kept, 0, kShotsKept, "shots kept") && kept != std::min(total, kShotsKept))
        in.fail("the text keeps " + std::to_string(kept) + " of " + std::to_string(total) +
                " shots, where it keeps the last " + std::to_string(kShotsKept));
    std::vector<GameManager::Shot> shots(static_cast<std::size_t>(in.ok() ? kept : 0));
    for (GameManager::Shot& shot : shots)
    {
        in.integer(shot.pocketedBefore, 0, pocketed, "pocketed before a shot");
        in.integer(shot.cueBallPocketingsBefore, 0, cueBallDrops,
                   "cue ball pocketings before a shot");
        readBallSet(in, shot.ballsDownBefore, "balls down before a shot");
        readBallSet(in, shot.firstContact, "a shot's first contact");
    }
    if (in.ok() && firstContactPending && total == 0)
        in.fail("a first contact is awaited with no shot fired");
    in.expect("end");
    if (!in.finish())
        return in.error();

    // The joints first: setting a motor wakes its bodies, whose own flags come last.
    for (std::size_t i = 0; i < motors.size(); ++i)
        setMotor(motors[i], motorValues[i]);
    game.sliderBar.setMotion(sliderSpeed, sliderCooldown);
    Trapdoor* const trapdoors[] = {&game.trapdoorOne, &game.trapdoorTwo};
    for (int i = 0; i < 2; ++i)
    {
        trapdoors[i]->updateCount = updateCounts[i];
        trapdoors[i]->closing = closing[i];
    }
    setPiece(game.cueBall, cue);
    game.cueBall.aimAngle = aimAngle;
    setPiece(game.drivenCube, cube);
    for (std::size_t i = 0; i < balls.size(); ++i)
        setPiece(game.rack[i], balls[i]);
    for (std::size_t i = 0; i < wallColours.size(); ++i)
        game.walls[i].setFillColor(sf::Color(wallColours[i]));

    // The saved world knew which of its contacts touch. This one finds its contacts in a step
    // of no time, every body awake so that even contacts between sleeping bodies are tested,
    // and acts on none of them: the saved table already had.
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        if (bodies[i]->GetType() == b2_staticBody)
            continue;
        bodies[i]->SetTransform(bodyValues[i].position, bodyValues[i].angle);
        bodies[i]->SetAwake(true);
    }
    SilentListener silent;
    game.physics->SetContactListener(&silent);
    game.physics->Step(0.0f, GameManager::kSolverIterations, GameManager::kSolverIterations);
    game.physics->SetContactListener(game.sound != nullptr
                                         ? static_cast<b2ContactListener*>(&game.impactListener)
                                         : &game.contactListener);
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        if (bodies[i]->GetType() == b2_staticBody)
            continue;
        // Putting a body to sleep stops it, so the velocities come after.
        bodies[i]->SetAwake(bodyValues[i].awake);
        bodies[i]->SetLinearVelocity(bodyValues[i].velocity);
        bodies[i]->SetAngularVelocity(bodyValues[i].angularVelocity);
        // Last: waking a body starts its count again.
        bodies[i]->*sleepTimeMember() = bodyValues[i].sleepTime;
    }

    game.pocketed = pocketed;
    game.shotCharge = charge;
    game.strays = strays;
    game.cueBallDrops = cueBallDrops;
    game.firstContactPending = firstContactPending;
    game.leftBehind = leftBehind;
    // Shots older than those kept are read by nothing; they stand in as copies of the oldest kept.
    game.shots.assign(static_cast<std::size_t>(total - kept),
                      shots.empty() ? GameManager::Shot() : shots.front());
    game.shots.insert(game.shots.end(), shots.begin(), shots.end());

    // What the last update left on screen: shapes on their bodies, the aim line, the texts.
    for (DynamicPolygon& ball : game.rack)
    {
        if (!ball.pocketed)
            ball.followBody();
    }
    for (PhysicalObject* object : game.updateList)
        object->followBody();
    if (game.cueBall.isAtRest())
    {
        game.aimLine.setAngle(game.cueBall.getAimAngle());
        game.aimLine.update(game.cueBall.getPosition());
    }
    game.overlayTexts.showCharge(game.shotCharge);
    game.overlayTexts.showPocketed(game.pocketed, game.rack.size());
    return "";
}
