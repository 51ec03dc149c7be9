#include "common/StateReader.hpp"
#include "game/TableAccess.hpp"
#include "game/TableState.hpp"

#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <limits>

namespace
{
bool readBallSet(StateReader& in, BallSet& balls, const char* what)
{
    std::uint16_t bits = 0;
    if (!in.bits16(bits, what))
        return false;
    balls = BallSet::fromBits(bits);
    return balls.toBits() == bits || in.fail(std::string(what) + " holds no such ball");
}

/// Reads `keyword` and the count that follows, which must be the table's `expected`.
void checkCount(StateReader& in, const char* keyword, const char* what, std::size_t expected)
{
    int count = 0;
    if (in.expect(keyword) && in.integer(count, 0, 100000, what) &&
        static_cast<std::size_t>(count) != expected)
        in.fail("the text has " + std::to_string(count) + " " + keyword + ", the table " +
                std::to_string(expected));
}

/// Reads and checks every word of a table text for `game`, touching nothing of it.
void readTable(StateReader& in, const GameManager& game, TableAccess::Values& values)
{
    int version = 0;
    if (in.expect(kTableKeyword) &&
        in.integer(version, 0, std::numeric_limits<int>::max(), "version") &&
        version != kTableVersion)
        in.fail("version " + std::to_string(version) + " is not this game's table version " +
                std::to_string(kTableVersion));

    const std::vector<b2Body*> bodies = bodiesOf(game);
    values.bodies.resize(bodies.size());
    checkCount(in, "bodies", "body count", bodies.size());
    for (std::size_t i = 0; i < bodies.size() && in.ok(); ++i)
        readBody(in, *bodies[i], i, bodies.size(), values.bodies[i]);

    values.motors.resize(motorJointsOf(game).size());
    checkCount(in, "motors", "motor count", values.motors.size());
    for (MotorValues& motor : values.motors)
    {
        in.finiteFloat(motor.speed, "motor speed");
        in.flag(motor.enabled, "motor flag");
    }

    in.expect("slider");
    in.finiteFloat(values.sliderSpeed, "slider speed");
    in.integer(values.sliderCooldown, 0, Slider::kReverseCooldown, "slider cooldown");
    in.expect("trapdoors");
    for (int i = 0; i < 2; ++i)
    {
        in.integer(values.trapdoorUpdateCounts[i], 0, std::numeric_limits<int>::max(),
                   "trapdoor update count");
        in.flag(values.trapdoorsClosing[i], "trapdoor closing flag");
    }

    in.expect("cue");
    readPiece(in, values.cue);
    in.finiteFloat(values.aimAngle, "aim angle");
    in.expect("cube");
    readPiece(in, values.cube);
    if (in.ok() && (values.cue.pocketed || values.cube.pocketed))
        in.fail("the cue ball and the cube never stay in a pocket");
    values.balls.resize(game.balls().size());
    checkCount(in, "balls", "ball count", values.balls.size());
    for (PieceValues& ball : values.balls)
        readPiece(in, ball);
    values.wallColours.resize(game.blocks().size());
    checkCount(in, "walls", "wall count", values.wallColours.size());
    for (std::uint32_t& colour : values.wallColours)
        in.bits32(colour, "wall tint");

    in.expect("counts");
    in.integer(values.pocketed, 0, static_cast<int>(values.balls.size()), "pocketed count");
    const auto flagged = std::count_if(values.balls.begin(), values.balls.end(),
                                       [](const PieceValues& ball) { return ball.pocketed; });
    if (in.ok() && values.pocketed != flagged)
        in.fail("the pocketed count " + std::to_string(values.pocketed) + " is not the " +
                std::to_string(flagged) + " balls marked pocketed");
    if (in.finiteFloat(values.charge, "charge") && (values.charge < 0.0f || values.charge > 1.0f))
        in.fail("the charge is outside 0 to 1");
    in.integer(values.strays, 0, std::numeric_limits<long long>::max() / 2, "stray returns");
    in.integer(values.cueBallDrops, 0, std::numeric_limits<int>::max(), "cue ball pocketings");
    in.flag(values.firstContactPending, "first-contact flag");
    readBallSet(in, values.leftBehind, "balls left behind");

    int kept = 0;
    in.expect("shots");
    in.integer(values.shotCount, 0, std::numeric_limits<int>::max(), "shot count");
    if (in.integer(kept, 0, kShotsKept, "shots kept") &&
        kept != std::min(values.shotCount, kShotsKept))
        in.fail("the text keeps " + std::to_string(kept) + " of " +
                std::to_string(values.shotCount) + " shots, where it keeps the last " +
                std::to_string(kShotsKept));
    values.shotsKept.resize(static_cast<std::size_t>(in.ok() ? kept : 0));
    for (TableAccess::Shot& shot : values.shotsKept)
    {
        in.integer(shot.pocketedBefore, 0, values.pocketed, "pocketed before a shot");
        in.integer(shot.cueBallPocketingsBefore, 0, values.cueBallDrops,
                   "cue ball pocketings before a shot");
        readBallSet(in, shot.ballsDownBefore, "balls down before a shot");
        readBallSet(in, shot.firstContact, "a shot's first contact");
    }
    if (in.ok() && values.firstContactPending && values.shotCount == 0)
        in.fail("a first contact is awaited with no shot fired");
    in.expect("end");
}

/// Listens to nothing: the restored world finds its contacts without acting on them, since the
/// saved table has already acted on every contact that touches.
class SilentListener : public b2ContactListener
{
};
} // namespace

void TableAccess::apply(GameManager& game, const Values& values)
{
    // The joints first: setting a motor wakes its bodies, whose own flags come last.
    const std::vector<b2Joint*> motors = motorJointsOf(game);
    for (std::size_t i = 0; i < motors.size(); ++i)
        setMotor(motors[i], values.motors[i]);
    game.sliderBar.setMotion(values.sliderSpeed, values.sliderCooldown);
    Trapdoor* const trapdoors[] = {&game.trapdoorOne, &game.trapdoorTwo};
    for (int i = 0; i < 2; ++i)
    {
        trapdoors[i]->updateCount = values.trapdoorUpdateCounts[i];
        trapdoors[i]->closing = values.trapdoorsClosing[i];
    }
    setPiece(game.cueBall, values.cue);
    game.cueBall.aimAngle = values.aimAngle;
    setPiece(game.drivenCube, values.cube);
    for (std::size_t i = 0; i < values.balls.size(); ++i)
        setPiece(game.rack[i], values.balls[i]);
    for (std::size_t i = 0; i < values.wallColours.size(); ++i)
        game.walls[i].setFillColor(sf::Color(values.wallColours[i]));

    // The saved world knew which of its contacts touch. This one finds its contacts in a step
    // of no time, every body awake so that even contacts between sleeping bodies are tested,
    // and acts on none of them: the saved table already had.
    const std::vector<b2Body*> bodies = bodiesOf(game);
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        if (bodies[i]->GetType() == b2_staticBody)
            continue;
        bodies[i]->SetTransform(values.bodies[i].position, values.bodies[i].angle);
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
        bodies[i]->SetAwake(values.bodies[i].awake);
        bodies[i]->SetLinearVelocity(values.bodies[i].velocity);
        bodies[i]->SetAngularVelocity(values.bodies[i].angularVelocity);
        setSleepTime(*bodies[i], values.bodies[i].sleepTime);
    }

    game.pocketed = values.pocketed;
    game.shotCharge = values.charge;
    game.strays = values.strays;
    game.cueBallDrops = values.cueBallDrops;
    game.firstContactPending = values.firstContactPending;
    game.leftBehind = values.leftBehind;
    // Shots older than those kept are read by nothing; they stand in as copies of the oldest kept.
    const int kept = static_cast<int>(values.shotsKept.size());
    game.shots.assign(static_cast<std::size_t>(values.shotCount - kept),
                      values.shotsKept.empty() ? Shot() : values.shotsKept.front());
    game.shots.insert(game.shots.end(), values.shotsKept.begin(), values.shotsKept.end());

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
}

std::string restoreTable(GameManager& game, std::string_view text)
{
    // A played world keeps contacts that a restored one would start without.
    const bool fresh = game.shotsFired() == 0 && game.pocketedCount() == 0 &&
                       game.strayReturns() == 0 && game.cueBallPocketings() == 0 &&
                       game.world()->GetContactCount() == 0;
    if (!fresh)
        return "the game has been played: a table is restored only onto a fresh one";

    // Everything is read and checked before the game is touched.
    StateReader in(text, kLongestTableText);
    TableAccess::Values values;
    readTable(in, game, values);
    if (!in.finish())
        return in.error();
    TableAccess::apply(game, values);
    return "";
}
