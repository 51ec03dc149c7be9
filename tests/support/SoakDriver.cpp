#include "support/SoakDriver.hpp"

#include "game/GameManager.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace
{
/// The fields of BodyState::bits, in order, for messages.
const char* const kFieldNames[] = {"x",          "y",          "angle",
                                   "velocity x", "velocity y", "angular velocity"};

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// A name for every body the table builder makes, so that a report says which one broke.
std::unordered_map<const b2Body*, std::string> bodyNames(const GameManager& game)
{
    std::unordered_map<const b2Body*, std::string> names;
    for (const DynamicPolygon& ball : game.balls())
        names[ball.body] = "ball " + std::to_string(ball.number);
    names[game.whiteBall().body] = "cue ball";
    names[game.cube().body] = "cube";
    names[game.slider().body] = "slider anchor";
    names[game.slider().movingBody] = "slider bar";

    const Spinner* spinners[] = {&game.spinner1(), &game.spinner2()};
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = "spinner " + std::to_string(i + 1);
        names[spinners[i]->body] = name + " anchor";
        names[spinners[i]->movingBody] = name + " arm";
        names[spinners[i]->secondArmBody] = name + " second arm";
    }
    const Trapdoor* trapdoors[] = {&game.trapdoor1(), &game.trapdoor2()};
    for (int i = 0; i < 2; ++i)
    {
        const std::string name = "trapdoor " + std::to_string(i + 1);
        names[trapdoors[i]->body] = name + " anchor";
        names[trapdoors[i]->movingBody] = name + " flap";
    }

    names[game.trapdoorSensor().body] = "trapdoor trigger";
    names[game.spinnerSensor().body] = "spinner trigger";
    names[game.pocketTopLeft().body] = "top-left pocket";
    names[game.pocketTopRight().body] = "top-right pocket";
    names[game.pocketBottomLeft().body] = "bottom-left pocket";
    names[game.pocketBottomRight().body] = "bottom-right pocket";
    const char* const walls[] = {"left wall", "right wall", "bottom wall", "top wall"};
    for (std::size_t i = 0; i < game.blocks().size() && i < std::size(walls); ++i)
        names[game.blocks()[i].body] = walls[i];
    return names;
}

std::string lookUp(const std::unordered_map<const b2Body*, std::string>& names, const b2Body* body)
{
    const auto found = names.find(body);
    return found != names.end() ? found->second : "an unnamed body";
}

std::string describeBody(const b2Body* body)
{
    std::ostringstream text;
    text << std::setprecision(9);
    const b2Vec2 position = body->GetPosition();
    const b2Vec2 velocity = body->GetLinearVelocity();
    text << "position (" << position.x << ", " << position.y << "), angle " << body->GetAngle()
         << ", velocity (" << velocity.x << ", " << velocity.y << "), angular velocity "
         << body->GetAngularVelocity();
    return text.str();
}

bool isFinite(const b2Body* body)
{
    const b2Vec2 position = body->GetPosition();
    const b2Vec2 velocity = body->GetLinearVelocity();
    return std::isfinite(position.x) && std::isfinite(position.y) &&
           std::isfinite(body->GetAngle()) && std::isfinite(velocity.x) &&
           std::isfinite(velocity.y) && std::isfinite(body->GetAngularVelocity());
}

/// The playing area, bounded by the walls' inner faces, metres. Written out here rather than
/// taken from the game, so that the checks do not share a mistake with what they check.
constexpr float kCheckedAreaLeft = -3.875f;
constexpr float kCheckedAreaRight = 3.875f;
constexpr float kCheckedAreaTop = -2.875f;
constexpr float kCheckedAreaBottom = 0.875f;

/// The lines through the walls' middles, metres. Between a wall's inner face and its middle
/// the wall pushes a body back onto the table; past the middle it pushes it away.
constexpr float kCheckedMiddleLeft = -4.0f;
constexpr float kCheckedMiddleRight = 4.0f;
constexpr float kCheckedMiddleTop = -3.0f;
constexpr float kCheckedMiddleBottom = 1.0f;

void addBytes(std::uint64_t& hash, const void* data, std::size_t size)
{
    constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
}
} // namespace

Place placeOf(b2Vec2 centre)
{
    if (centre.x >= kCheckedAreaLeft && centre.x <= kCheckedAreaRight &&
        centre.y >= kCheckedAreaTop && centre.y <= kCheckedAreaBottom)
        return Place::OnTheTable;
    if (centre.x > kCheckedMiddleLeft && centre.x < kCheckedMiddleRight &&
        centre.y > kCheckedMiddleTop && centre.y < kCheckedMiddleBottom)
        return Place::InsideAWall;
    return Place::PastAWallsMiddle;
}

UpdateLengths::UpdateLengths(std::uint64_t seed, long stallEvery, float longestStall)
    : random(seed), stallEvery(stallEvery), stallSpanMilliseconds(static_cast<std::uint64_t>(
                                                std::lround((longestStall - 0.1f) * 1000.0f)))
{
}

float UpdateLengths::next()
{
    if (stallEvery <= 0 || random() % static_cast<std::uint64_t>(stallEvery) != 0)
        return kSoakTimeStep;
    ++stalls;
    return 0.1f + static_cast<float>(random() % (stallSpanMilliseconds + 1)) / 1000.0f;
}

std::string SoakViolation::describe() const
{
    return "update " + std::to_string(update) + ": " + subject + " " + detail;
}

GameState captureState(const GameManager& game)
{
    const auto names = bodyNames(game);
    GameState state;
    for (const b2Body* body = game.world()->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        BodyState entry;
        entry.name = lookUp(names, body);
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        entry.bits = {bitsOf(position.x), bitsOf(position.y), bitsOf(body->GetAngle()),
                      bitsOf(velocity.x), bitsOf(velocity.y), bitsOf(body->GetAngularVelocity())};
        entry.awake = body->IsAwake();
        state.bodies.push_back(entry);
    }
    for (const DynamicPolygon& ball : game.balls())
        state.pocketed.push_back(ball.pocketed);
    state.chargeBits = bitsOf(game.charge());
    state.aimAngleBits = bitsOf(game.whiteBall().getAimAngle());
    state.pocketedCount = game.pocketedCount();
    return state;
}

bool isBitIdentical(const GameState& first, const GameState& second)
{
    return firstDifference(first, second).empty();
}

std::string firstDifference(const GameState& first, const GameState& second)
{
    std::ostringstream text;
    text << std::setprecision(9);
    if (first.bodies.size() != second.bodies.size())
    {
        text << "body counts " << first.bodies.size() << " and " << second.bodies.size();
        return text.str();
    }
    for (std::size_t i = 0; i < first.bodies.size(); ++i)
    {
        const BodyState& a = first.bodies[i];
        const BodyState& b = second.bodies[i];
        for (std::size_t field = 0; field < a.bits.size(); ++field)
        {
            if (a.bits[field] != b.bits[field])
            {
                text << a.name << " " << kFieldNames[field] << ": " << floatOf(a.bits[field])
                     << " and " << floatOf(b.bits[field]);
                return text.str();
            }
        }
        if (a.awake != b.awake)
            return a.name + ": awake in one run only";
    }
    if (first.pocketed != second.pocketed)
        return "the balls' pocketed flags";
    if (first.chargeBits != second.chargeBits)
    {
        text << "charge: " << floatOf(first.chargeBits) << " and " << floatOf(second.chargeBits);
        return text.str();
    }
    if (first.aimAngleBits != second.aimAngleBits)
    {
        text << "aim angle: " << floatOf(first.aimAngleBits) << " and "
             << floatOf(second.aimAngleBits);
        return text.str();
    }
    if (first.pocketedCount != second.pocketedCount)
    {
        text << "pocketedCount: " << first.pocketedCount << " and " << second.pocketedCount;
        return text.str();
    }
    return "";
}

std::uint64_t stateHash(const GameState& state)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const BodyState& body : state.bodies)
    {
        addBytes(hash, body.bits.data(), body.bits.size() * sizeof(std::uint32_t));
        const unsigned char awake = body.awake ? 1 : 0;
        addBytes(hash, &awake, 1);
    }
    for (const bool pocketed : state.pocketed)
    {
        const unsigned char flag = pocketed ? 1 : 0;
        addBytes(hash, &flag, 1);
    }
    addBytes(hash, &state.chargeBits, sizeof state.chargeBits);
    addBytes(hash, &state.aimAngleBits, sizeof state.aimAngleBits);
    addBytes(hash, &state.pocketedCount, sizeof state.pocketedCount);
    return hash;
}

SoakDriver::SoakDriver(GameManager& game, std::uint64_t seed)
    : played(game), randomState(seed), previousPocketedCount(game.pocketedCount()),
      names(bodyNames(game))
{
    for (const DynamicPolygon& ball : game.balls())
        movers.push_back(Mover{ball.body, &ball.pocketed, 0, false});
    movers.push_back(Mover{game.whiteBall().body, nullptr, 0, false});
    movers.push_back(Mover{game.cube().body, nullptr, 0, false});
}

std::string SoakDriver::nameOf(const b2Body* body) const
{
    return lookUp(names, body);
}

std::uint64_t SoakDriver::nextRandom()
{
    // SplitMix64: tiny, fast, and the same sequence on every platform and library.
    randomState += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = randomState;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int SoakDriver::randomBetween(int low, int high)
{
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(nextRandom() % span);
}

void SoakDriver::chooseControls()
{
    // The cube: a new drive every 1 to 240 updates; a third of them leave it standing still.
    if (cubeUpdatesLeft == 0)
    {
        cubeUpdatesLeft = randomBetween(1, 240);
        if (randomBetween(0, 2) == 0)
        {
            randomControls.move.Set(0.0f, 0.0f);
            randomControls.rotation = 0.0f;
        }
        else
        {
            // Drawn one at a time: the order of a call's arguments is the compiler's to choose,
            // and GCC, which the seeds were picked with, draws the second first.
            const int up = randomBetween(-1, 1);
            const int across = randomBetween(-1, 1);
            randomControls.move.Set(kCubeSpeed * static_cast<float>(across),
                                    kCubeSpeed * static_cast<float>(up));
            randomControls.rotation = kCubeTurnSpeed * static_cast<float>(randomBetween(-1, 1));
        }
    }
    --cubeUpdatesLeft;

    // The aim: turned left, right or left alone for 1 to 120 updates at a time.
    if (aimUpdatesLeft == 0)
    {
        aimUpdatesLeft = randomBetween(1, 120);
        randomControls.aimDelta = kAimStep * static_cast<float>(randomBetween(-1, 1));
    }
    --aimUpdatesLeft;

    // Space: held for 1 to 150 updates, so about a third of the shots reach full charge, then
    // released for 1 to 300 updates. Mostly the player waits for the cue ball to stop before
    // charging again; otherwise Space goes down early and charges only once the ball rests.
    if (spaceHeld)
    {
        if (--spaceUpdatesLeft == 0)
        {
            spaceHeld = false;
            spaceUpdatesLeft = randomBetween(1, 300);
            waitForRest = randomBetween(0, 3) != 0;
        }
    }
    else if (!waitForRest || played.whiteBall().isAtRest())
    {
        if (--spaceUpdatesLeft <= 0)
        {
            spaceHeld = true;
            spaceUpdatesLeft = randomBetween(1, 150);
        }
    }
    randomControls.spaceHeld = spaceHeld;
}

std::vector<SoakViolation> SoakDriver::step(float dt)
{
    chooseControls();
    return play(randomControls, dt);
}

std::vector<SoakViolation> SoakDriver::play(const SoakControls& given, float dt)
{
    controls = given;
    controls.seconds = dt;
    // The release fires only if the cue ball rests now: chargeShot tests the same condition.
    if (!controls.spaceHeld && played.charge() > 0.0f && played.whiteBall().isAtRest())
    {
        ++shots;
        if (played.charge() >= 1.0f)
            ++fullShots;
    }
    played.play(controls);
    ++updates;

    std::vector<SoakViolation> found;
    check(found);
    return found;
}

std::optional<SoakViolation> SoakDriver::run(long count)
{
    for (long i = 0; i < count; ++i)
    {
        std::vector<SoakViolation> found = step();
        if (!found.empty())
            return found.front();
    }
    return std::nullopt;
}

void SoakDriver::check(std::vector<SoakViolation>& found)
{
    for (const b2Body* body = played.world()->GetBodyList(); body != nullptr;
         body = body->GetNext())
    {
        if (!isFinite(body))
            found.push_back(
                {updates, nameOf(body), "has a non-finite value: " + describeBody(body), true});
    }

    // A body may be found outside the playing area after one update, if the game brings it
    // back in the next. Past a wall's middle after that one, it is lost: the wall pushes it
    // away. Only inside a wall, it is pushed back onto the table, or squeezed in by a spinner
    // arm for a while; still in there a long time after, it is stuck.
    for (Mover& mover : movers)
    {
        if (mover.pocketed != nullptr && *mover.pocketed)
            continue;
        const Place place = placeOf(mover.body->GetPosition());
        if (place == Place::OnTheTable)
        {
            mover.outsideSince = 0;
            mover.reported = false;
            continue;
        }
        if (mover.outsideSince == 0)
        {
            mover.outsideSince = updates;
            continue;
        }
        if (mover.reported)
            continue;
        const std::string since =
            " since update " + std::to_string(mover.outsideSince) + ", " + describeBody(mover.body);
        if (place == Place::PastAWallsMiddle)
        {
            found.push_back(
                {updates, nameOf(mover.body), "is lost: outside the playing area" + since, false});
            mover.reported = true;
        }
        else if (updates - mover.outsideSince >= kLongestInAWall)
        {
            found.push_back({updates, nameOf(mover.body), "is stuck inside a wall" + since, false});
            mover.reported = true;
        }
    }

    const int count = played.pocketedCount();
    const int ballCount = static_cast<int>(played.balls().size());
    if (count < previousPocketedCount || count > ballCount)
        found.push_back({updates, "pocketedCount",
                         "went from " + std::to_string(previousPocketedCount) + " to " +
                             std::to_string(count) + " with " + std::to_string(ballCount) +
                             " balls",
                         false});
    previousPocketedCount = count;

    if (!(played.charge() >= 0.0f && played.charge() <= 1.0f))
    {
        std::ostringstream text;
        text << std::setprecision(9) << "is " << played.charge() << ", outside 0 to 1";
        found.push_back({updates, "charge", text.str(), !std::isfinite(played.charge())});
    }
    if (!std::isfinite(played.whiteBall().getAimAngle()))
        found.push_back({updates, "aim angle", "is not finite", true});
}
