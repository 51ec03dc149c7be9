/*
 * Flattens a table into one line of text that readTable takes back word by word. saveTable writes
 * the keyword and version, then the bodies, motors, slider, trapdoors, pieces and walls, and
 * passes its writer to writeCountsAndShots before the closing "end". Values carry no identity of
 * their own, so the order of writing must match the order of reading.
 */
#include "common/StateWriter.hpp"
#include "game/TableAccess.hpp"
#include "game/TableState.hpp"

#include <algorithm>

void TableAccess::writeCountsAndShots(StateWriter& out, const GameManager& game)
{
    out.word("counts");
    // The reader refuses the text unless this equals the number of balls written with their
    // pocketed flag set.
    out.integer(game.pocketedCount());
    out.floatBits(game.charge());
    out.integer(game.strayReturns());
    out.integer(game.cueBallPocketings());
    out.flag(game.firstContactPending);
    out.bits16(game.leftBehind.toBits());

    const auto total = static_cast<int>(game.shots.size());
    const int kept = std::min(total, kShotsKept);
    out.word("shots");
    out.integer(total);
    out.integer(kept);
    // Starts at the oldest shot kept: with 5 shots and a limit of 2, kept is 2 and the loop covers
    // indexes 3 and 4. With no shots it writes none.
    for (std::size_t i = game.shots.size() - static_cast<std::size_t>(kept); i < game.shots.size();
         ++i)
    {
        const Shot& shot = game.shots[i];
        out.integer(shot.pocketedBefore);
        out.integer(shot.cueBallPocketingsBefore);
        out.bits16(shot.ballsDownBefore.toBits());
        out.bits16(shot.firstContact.toBits());
    }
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
        writeBody(out, *body);

    // Holds revolute and prismatic joints only, which motorOf relies on when it casts every
    // non-revolute joint to prismatic.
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

    TableAccess::writeCountsAndShots(out, game);
    out.word("end");
    return out.line();
}
