#pragma once

#include "game/UpdateInput.hpp"

#include <box2d/b2_math.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

class GameManager;
class b2Body;

/// The update length of steady play at 60 updates per second, seconds.
constexpr float kSoakTimeStep = kUpdateInterval;

/// Update lengths as main passes them: 1/60 s in steady play and, now and then, the whole time
/// of a stall (the window dragged, the machine busy) in one update. Seeded, so a run repeats with
/// its stalls.
class UpdateLengths
{
public:
    /// About one update in `stallEvery` is a stall of 0.1 s to `longestStall` s (whole
    /// milliseconds); 0 never stalls.
    UpdateLengths(std::uint64_t seed, long stallEvery, float longestStall = 5.0f);

    float next();
    long stallCount() const { return stalls; }

private:
    std::mt19937_64 random;
    long stallEvery;
    std::uint64_t stallSpanMilliseconds;
    long stalls = 0;
};

/// Something found after an update that must never happen in play.
struct SoakViolation
{
    /// The update after which it was found, counted from 1.
    long update = 0;
    /// A body's name ("ball 9", "cue ball", "spinner 1 arm") or a game value ("pocketedCount").
    std::string subject;
    /// What was wrong, with the values seen.
    std::string detail;
    /// A non-finite value spreads through the world, so play cannot go on meaningfully after it.
    bool fatal = false;

    std::string describe() const;
};

/// How many updates a body may stay inside a wall, pushed in by a spinner arm, before the soak
/// checks call it stuck: one second of play, where long runs with stalls see at most about ten.
constexpr long kLongestInAWall = 60;

/// Where a body's centre lies, as the soak checks see it: on the table (inside the walls' inner
/// faces or on them), inside a wall short of its middle (the wall pushes it back onto the
/// table), or past a wall's middle (the wall pushes it away).
enum class Place
{
    OnTheTable,
    InsideAWall,
    PastAWallsMiddle
};

/// The checks' own reading of the table's walls, written out rather than taken from the game so
/// that they do not share a mistake with what they check.
Place placeOf(b2Vec2 centre);

/// The controls main passes before one update; the driver gives them the update's length.
using SoakControls = UpdateInput;

/// One body's transform and velocities as raw float bits, with its awake flag.
struct BodyState
{
    std::string name;
    /// x, y, angle, velocity x, velocity y, angular velocity.
    std::array<std::uint32_t, 6> bits{};
    bool awake = false;
};

/// The game's moving state, kept bit for bit so that two runs can be compared exactly.
struct GameState
{
    /// Every body of the world, in the world's body-list order.
    std::vector<BodyState> bodies;
    std::vector<bool> pocketed;
    std::uint32_t chargeBits = 0;
    std::uint32_t aimAngleBits = 0;
    int pocketedCount = 0;
};

/// Reads the state of every body and the shot, aim and score values.
GameState captureState(const GameManager& game);
/// Whether both states are identical bit for bit (body names are labels and are not compared).
bool isBitIdentical(const GameState& first, const GameState& second);
/// The first difference between two states in words, or an empty string when there is none.
std::string firstDifference(const GameState& first, const GameState& second);
/// FNV-1a (64 bits) over the raw bytes of the state, body names left out.
std::uint64_t stateHash(const GameState& state);

/// Plays a game through the call main makes on every update (GameManager::play)
/// with controls drawn from a seeded generator: cube drives, aim turns and shots charged for a
/// random number of updates. After every update it checks the whole game: every body's values
/// finite; the balls in play, the cue ball and the cube back inside the playing area by the end
/// of the update after the one that left them outside, unless they are only inside a wall, where
/// they may stay for up to kLongestInAWall updates; the pocketed count never falling and never
/// above the number of balls; the charge within 0 to 1. The same seed and the same update
/// lengths always give the same controls.
class SoakDriver
{
public:
    SoakDriver(GameManager& game, std::uint64_t seed);

    /// Plays one update of `dt` seconds and returns what the checks found after it. A body that
    /// stays outside the playing area is reported once, not on every update it stays out.
    std::vector<SoakViolation> step(float dt = kSoakTimeStep);
    /// Plays one update of `dt` seconds with the given controls instead of random ones, with
    /// the same checks. Mixing it with step() leaves the random sequence where it was.
    std::vector<SoakViolation> play(const SoakControls& given, float dt = kSoakTimeStep);
    /// Plays `updates` updates of kSoakTimeStep, stopping at the first violation, which it returns.
    std::optional<SoakViolation> run(long updates);

    const GameManager& game() const { return played; }
    long updatesPlayed() const { return updates; }
    /// Releases of Space that fired the cue ball.
    long shotsFired() const { return shots; }
    /// Of those, shots at full charge.
    long fullPowerShots() const { return fullShots; }
    /// The controls passed before the last update.
    const SoakControls& lastControls() const { return controls; }
    /// The name the checks use for `body`.
    std::string nameOf(const b2Body* body) const;

private:
    struct Mover
    {
        const b2Body* body;
        /// Null for the cue ball and the cube, which are never pocketed.
        const bool* pocketed;
        /// The update after which it was first found outside the playing area; 0 while inside.
        long outsideSince;
        bool reported;
    };

    std::uint64_t nextRandom();
    /// A whole number from `low` to `high`, both included.
    int randomBetween(int low, int high);
    void chooseControls();
    void check(std::vector<SoakViolation>& found);

    GameManager& played;
    std::uint64_t randomState;
    long updates = 0;
    long shots = 0;
    long fullShots = 0;
    int previousPocketedCount = 0;
    /// The controls passed before the last update.
    SoakControls controls;
    /// The random player's current choices; they last for several updates each.
    SoakControls randomControls;

    int cubeUpdatesLeft = 0;
    int aimUpdatesLeft = 0;
    bool spaceHeld = false;
    /// Updates until Space changes; while released and waiting for rest, counted from rest.
    int spaceUpdatesLeft = 0;
    bool waitForRest = false;

    std::unordered_map<const b2Body*, std::string> names;
    std::vector<Mover> movers;
};
