/*
 * Drives bodies into each other in small scenes and checks which sounds the impact listener sends
 * to a recording sink, where, and how loud. The world calls the impact listener, which holds
 * pointers to the game's own listener and to the sink. Two parameterised tables cover contacts
 * that must be heard and contacts that must stay silent. A longer scene is then played with and
 * without the chain and compared step by step, to show that listening changes nothing. The last
 * test checks the volume curve by itself.
 */
#include "objects/ImpactListener.hpp"

#include "objects/Block.hpp"
#include "objects/BodyUserData.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"
#include "objects/Trapdoor.hpp"
#include "objects/WhiteBall.hpp"
#include "support/CoutCapture.hpp"
#include "support/ObjectDefs.hpp"
#include "support/RecordingSink.hpp"
#include "support/WorldSteps.hpp"

#include <box2d/b2_world.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const sf::Color kPocketYellow(255, 255, 0, 255);
const sf::Color kOrange(255, 127, 0, 255);
// Expected contact positions are worked out from this value, so it has to match the radius that
// the ball definition uses.
constexpr float kBallRadius = 0.125f;
// Both launch speeds must be loud enough to be heard, yet give different volumes, since the table
// test requires the faster one to be louder.
constexpr float kSlow = 1.5f;
constexpr float kFast = 5.0f;

/// A zero-gravity world with the game's contact listener and the impact listener chained in
/// front of it, reporting to a recording sink. Objects are kept at fixed addresses, as their
/// user-data records point at them.
struct Scene
{
    // The world keeps only a pointer to its listener, so the listener lives in the same scene. The
    // constructor body runs once all the members exist.
    Scene() { world.SetContactListener(&impacts); }

    DynamicPolygon& ball(sf::Vector2f position, int number = 3)
    {
        balls.emplace_back(&world, ballDef(position, number));
        return record(balls.back());
    }
    WhiteBall& cueBall(sf::Vector2f position)
    {
        cueBalls.emplace_back(&world, cueBallDef(position));
        return record(cueBalls.back());
    }
    DynamicPolygon& cube(sf::Vector2f position)
    {
        balls.emplace_back(&world, cubeDef(position));
        return record(balls.back());
    }
    /// A wall 0.25 m thick and 2 m long standing across the x axis at `x`.
    Block& wall(float x)
    {
        walls.emplace_back(&world, sf::Vector2f(x, 0.0f), sf::Vector2f(0.25f, 2.0f), nullptr,
                           sf::IntRect(0, 0, 30, 528));
        return record(walls.back());
    }
    Sensor& pocket(sf::Vector2f position)
    {
        sensors.emplace_back(&world, position, sf::Vector2f(0.25f, 0.25f), kPocketYellow);
        return record(sensors.back());
    }

    // Attaches the user data and keeps the returned record alive for as long as the scene, because
    // the body refers to it by a plain pointer. It passes the object through, so the builders can
    // return it directly.
    template <class Object> Object& record(Object& object)
    {
        records.push_back(attachUserData(object));
        return object;
    }

    // Declared first and so destroyed last, after the objects and records that refer to its
    // bodies.
    b2World world{b2Vec2(0.0f, 0.0f)};
    ContactListener game;
    RecordingSink sink;
    // Holds the addresses of the two members above, which ties it to this one scene.
    ImpactListener impacts{&game, &sink};
    // A deque does not move its elements when it grows at the end; a vector would, and would leave
    // the records pointing at old addresses.
    std::deque<DynamicPolygon> balls;
    std::deque<WhiteBall> cueBalls;
    std::deque<Block> walls;
    std::deque<Sensor> sensors;
    std::deque<Trapdoor> trapdoors;
    // Growing this vector moves only the owning pointers, while the records themselves stay where
    // the bodies expect them.
    std::vector<std::unique_ptr<BodyUserData>> records;
};

/// One kind of impact: the scene that makes it with the moving body launched at `speed`, the
/// sounds its first impact gives, in order, and the x where it happens.
struct ImpactCase
{
    const char* name;
    // Must leave the moving body already launched, since nothing else sets it in motion
    // afterwards.
    std::function<void(Scene&, float speed)> build;
    std::vector<SoundKind> sounds;
    float impactX;
};

void PrintTo(const ImpactCase& impact, std::ostream* out)
{
    *out << impact.name;
}

const ImpactCase kImpacts[] = {
    {"BallOnBall",
     [](Scene& s, float speed)
     {
         s.ball({1.0f, 0.0f});
         s.ball({0.0f, 0.0f}).body->SetLinearVelocity(b2Vec2(speed, 0.0f));
     },
     {SoundKind::BallClick},
     1.0f - kBallRadius},
    {"BallOnWall",
     [](Scene& s, float speed)
     {
         // Half the wall's thickness of 0.25 puts its near face at -1 + 0.125 = -0.875.
         s.wall(-1.0f);
         s.ball({0.0f, 0.0f}).body->SetLinearVelocity(b2Vec2(-speed, 0.0f));
     },
     {SoundKind::Cushion},
     -0.875f},
    {"BallIntoPocket",
     [](Scene& s, float speed)
     {
         s.pocket({1.0f, 0.0f});
         s.ball({0.0f, 0.0f}).body->SetLinearVelocity(b2Vec2(speed, 0.0f));
     },
     {SoundKind::BallDrop},
     1.0f - 0.125f - kBallRadius},
    {"CueBallIntoPocket",
     [](Scene& s, float speed)
     {
         s.pocket({-1.0f, 0.0f});
         // The cue ball is larger, with radius 0.15, so its centre is at -1 + 0.125 + 0.15 =
         // -0.725 when it reaches the pocket.
         s.cueBall({0.0f, 0.0f}).body->SetLinearVelocity(b2Vec2(-speed, 0.0f));
     },
     {SoundKind::BallDrop},
     -1.0f + 0.125f + 0.15f},
    {"CubeIntoPocket",
     [](Scene& s, float speed)
     {
         s.pocket({0.0f, 1.0f});
         // Travels along y, so x stays at 0 for the whole run.
         s.cube({0.0f, 0.0f}).drive(b2Vec2(0.0f, speed), 0.0f);
     },
     {SoundKind::CubeDrop},
     0.0f},
    {"CubeOnBall",
     [](Scene& s, float speed)
     {
         s.ball({1.0f, 0.0f});
         s.cube({0.0f, 0.0f}).drive(b2Vec2(speed, 0.0f), 0.0f);
     },
     {SoundKind::CubeKnock},
     1.0f - kBallRadius},
    {"CubeOnWall",
     [](Scene& s, float speed)
     {
         s.wall(1.0f);
         // One impact with two sounds: the cushion comes first and the cube's knock second, and
         // the comparison depends on that order.
         s.cube({0.0f, 0.0f}).drive(b2Vec2(speed, 0.0f), 0.0f);
     },
     {SoundKind::Cushion, SoundKind::CubeKnock},
     0.875f},
    {"BallOnTrapdoorFlap",
     [](Scene& s, float speed)
     {
         // A flap hinged at (0, 1), held shut along +x by its motor once it has settled.
         s.trapdoors.emplace_back(&s.world, sf::Vector2f(0.0f, 1.0f), sf::Vector2f(0.75f, 0.1f),
                                  kOrange, 0, true);
         stepWorld(s.world, 60);
         // Meets the flap at x = 0.375, half of its 0.75 length, coming from below its y in the +y
         // direction.
         s.ball({0.375f, 0.0f}).body->SetLinearVelocity(b2Vec2(0.0f, speed));
     },
     {SoundKind::Mechanism},
     0.375f},
};

/// What the first impact after launching at `speed` sounds like.
std::vector<RecordingSink::Played> firstImpact(const ImpactCase& impact, float speed)
{
    // A new scene for each launch, so no movement or contact from the slow run reaches the fast
    // one.
    Scene scene;
    const CoutCapture quiet;
    impact.build(scene, speed);
    // Building may itself step the world, as the trapdoor case does while it settles. Sounds from
    // that time are dropped, so the first one found is from the launch.
    scene.sink.played.clear();
    // Stops after the step that gave the first sound, so the list holds everything heard in that
    // step, such as both sounds of the cube on the wall. It stays empty if nothing is heard in 120
    // steps.
    stepUntil(scene.world, 120, [&] { return !scene.sink.played.empty(); });
    return scene.sink.played;
}

std::vector<SoundKind> kindsOf(const std::vector<RecordingSink::Played>& played)
{
    std::vector<SoundKind> kinds;
    for (const RecordingSink::Played& sound : played)
        kinds.push_back(sound.kind);
    return kinds;
}

class ImpactSound : public ::testing::TestWithParam<ImpactCase>
{
};
} // namespace

TEST_P(ImpactSound, IsTheRightSoundWhereItHappensAndLouderWhenFaster)
{
    const ImpactCase& impact = GetParam();
    const std::vector<RecordingSink::Played> slow = firstImpact(impact, kSlow);
    const std::vector<RecordingSink::Played> fast = firstImpact(impact, kFast);

    EXPECT_EQ(kindsOf(slow), impact.sounds);
    ASSERT_EQ(kindsOf(fast), impact.sounds);
    for (std::size_t i = 0; i < impact.sounds.size(); ++i)
    {
        // Compares the same sound at both speeds, so for the cube on the wall the cushion and the
        // knock must each get louder.
        EXPECT_GT(fast[i].volume, slow[i].volume) << "sound " << i;
        EXPECT_GT(slow[i].volume, 0.0f);
        EXPECT_LE(fast[i].volume, 1.0f);
        // The simulation moves in whole steps, so a fast body may already be slightly past the
        // surface when the contact is reported; 0.1 m leaves room for that.
        EXPECT_NEAR(fast[i].x, impact.impactX, 0.1f) << "sound " << i;
    }
}

// GoogleTest builds the test names from these strings, so a new table entry needs a unique name
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ImpactSound, ::testing::ValuesIn(kImpacts),
                         [](const ::testing::TestParamInfo<ImpactCase>& info)
                         { return std::string(info.param.name); });

namespace
{
/// A contact that should never be heard: the scene, and what to do before each of its steps.
struct QuietCase
{
    const char* name;
    std::function<void(Scene&)> build;
    // Gets the step index counting from 0, and runs before that step is taken.
    std::function<void(Scene&, int step)> beforeStep;
};

void PrintTo(const QuietCase& quiet, std::ostream* out)
{
    *out << quiet.name;
}

const QuietCase kQuietContacts[] = {
    {"TwoBallsRestingTogether",
     [](Scene& s)
     {
         s.ball({0.0f, 0.0f});
         // The centres are exactly two radii, 0.25, apart, so the balls touch from the start
         // without any approach speed.
         s.ball({2.0f * kBallRadius, 0.0f});
     },
     [](Scene&, int) {}},
    {"BallRollingAlongAWall",
     [](Scene& s)
     {
         s.wall(1.0f);
         // The centre starts at x = 0.75, one radius from the wall's face at 0.875, and moves
         // parallel to it. The ball is fast, but its speed towards the wall is zero.
         s.ball({0.875f - kBallRadius, -0.8f}).body->SetLinearVelocity(b2Vec2(0.0f, 2.0f));
     },
     [](Scene&, int) {}},
    {"BallsMeetingSlowerThanTheQuietSpeed",
     [](Scene& s)
     {
         // A gap of 2 mm makes this a real meeting and not a contact from the start, at four
         // fifths of the speed where sounds begin.
         s.ball({2.0f * kBallRadius + 0.002f, 0.0f});
         s.ball({0.0f, 0.0f})
             .body->SetLinearVelocity(b2Vec2(0.8f * ImpactListener::kQuietSpeed, 0.0f));
     },
     [](Scene&, int) {}},
    {"CubeDrivenAgainstTheWallItRestsOn",
     [](Scene& s)
     {
         s.wall(1.0f);
         // The cube stands on a corner 0.25 from its centre, so at x = 0.625 that corner just
         // reaches the wall's face at 0.875.
         s.cube({0.875f - 0.25f, 0.0f});
     },
     [](Scene& s, int step)
     {
         // At rest when the contact begins, then pushed into the wall on every step after.
         if (step > 0)
             s.balls.back().drive(b2Vec2(1.0f, 0.0f), 0.0f);
     }},
};

class QuietContact : public ::testing::TestWithParam<QuietCase>
{
};
} // namespace

TEST_P(QuietContact, IsNeverHeard)
{
    Scene scene;
    const CoutCapture quiet;
    GetParam().build(scene);
    // Guards against an empty success: bodies that never met would be silent too.
    bool touched = false;
    for (int step = 0; step < 120; ++step)
    {
        GetParam().beforeStep(scene, step);
        stepWorld(scene.world);
        // Box2D lists a contact as soon as two bounding boxes overlap, so being in the list is not
        // enough and each one is asked whether it touches.
        for (b2Contact* contact = scene.world.GetContactList(); contact != nullptr;
             contact = contact->GetNext())
            touched = touched || contact->IsTouching();
    }
    // The message after a GoogleTest check is evaluated only when the check fails, so the next
    // check reads the first sound only if there is one.
    EXPECT_TRUE(touched) << "the bodies never touched";
    EXPECT_TRUE(scene.sink.played.empty()) << scene.sink.played.size() << " sounds, the first "
                                           << static_cast<int>(scene.sink.played.front().kind);
}

INSTANTIATE_TEST_SUITE_P(Table, QuietContact, ::testing::ValuesIn(kQuietContacts),
                         [](const ::testing::TestParamInfo<QuietCase>& info)
                         { return std::string(info.param.name); });

namespace
{
/// The state of every body of `world`, in order, as raw bytes.
std::string bodyStates(const b2World& world)
{
    // Bytes are compared instead of rounded numbers so that even a difference in the last bit
    // shows. The copied types consist only of floats, with no padding that could hold stray
    // values. The body order follows creation, which is the same in both runs.
    std::string bytes;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        const b2Transform transform = body->GetTransform();
        const b2Vec2 velocity = body->GetLinearVelocity();
        const float spin = body->GetAngularVelocity();
        bytes.append(reinterpret_cast<const char*>(&transform), sizeof transform);
        bytes.append(reinterpret_cast<const char*>(&velocity), sizeof velocity);
        bytes.append(reinterpret_cast<const char*>(&spin), sizeof spin);
    }
    return bytes;
}

/// A ball strikes a ball into a pocket and rebounds from a wall; the cube runs into another
/// wall. Returns what was printed and the bodies' states and colours after each step.
std::vector<std::string> playOut(bool chained, std::vector<std::string>& printed)
{
    Scene scene;
    // A world has one contact listener, so this replaces the one the scene installed and leaves
    // the game's listener alone.
    if (!chained)
        scene.world.SetContactListener(&scene.game);
    const CoutCapture out;
    scene.pocket({2.0f, 0.0f});
    scene.wall(-1.5f);
    scene.wall(3.0f);
    scene.ball({1.0f, 0.0f}, 4);
    // Starts 0.02 off the line between the other ball and the pocket, so the hit is slightly
    // oblique and gives sideways motion and spin to compare as well.
    scene.ball({0.0f, 0.02f}, 5).body->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
    // Passes beside the pocket, which reaches only to y = 0.125, and runs into the wall whose near
    // face is at x = 2.875.
    scene.cube({2.0f, 0.8f}).drive(b2Vec2(3.0f, 0.0f), 0.0f);
    std::vector<std::string> states;
    for (int step = 0; step < 180; ++step)
    {
        stepWorld(scene.world);
        for (DynamicPolygon& ball : scene.balls)
            ball.update();
        // Colours are not part of the body states, so they are added as packed numbers to catch a
        // change that shows only in the drawing.
        std::string colours;
        for (const Block& wall : scene.walls)
            colours += std::to_string(wall.getFillColor().toInteger()) + " ";
        for (const DynamicPolygon& ball : scene.balls)
            colours += std::to_string(ball.getFillColor().toInteger()) + " ";
        states.push_back(bodyStates(scene.world) + colours);
    }
    if (chained)
    {
        // Asked only of the chained run, because in the other one no event gets as far as the
        // sink.
        EXPECT_GE(scene.sink.played.size(), 4u) << "the scene made too few sounds to tell";
    }
    printed = out.lines();
    return states;
}
} // namespace

TEST(ImpactListener, LeavesWhatTheGameListenerDoesAndPrintsExactlyAsItWas)
{
    std::vector<std::string> bareLines;
    std::vector<std::string> chainedLines;
    const std::vector<std::string> bare = playOut(false, bareLines);
    const std::vector<std::string> chained = playOut(true, chainedLines);

    // Two empty outputs would be equal as well, so at least one printed line is required first.
    ASSERT_FALSE(bareLines.empty()) << "nothing reached the pocket";
    EXPECT_EQ(chainedLines, bareLines);
    // Equal lengths are needed before the loop indexes both lists. The loop then stops at the
    // first step that differs, since the steps after it would differ as a consequence.
    ASSERT_EQ(chained.size(), bare.size());
    for (std::size_t step = 0; step < bare.size(); ++step)
        ASSERT_EQ(chained[step], bare[step]) << "the worlds part at step " << step;
}

TEST(ImpactListener, VolumeRisesSmoothlyFromTheQuietSpeedAndLiftsModerateImpacts)
{
    // Below the quiet speed the volume is exactly zero, not merely small.
    EXPECT_EQ(ImpactListener::impactVolume(0.0f), 0.0f);
    EXPECT_EQ(ImpactListener::impactVolume(0.99f * ImpactListener::kQuietSpeed), 0.0f);
    // No jump where impacts start to be heard.
    EXPECT_LT(ImpactListener::impactVolume(1.05f * ImpactListener::kQuietSpeed), 0.1f);
    float last = 0.0f;
    // Goes up in steps of 0.05 m/s and allows equal neighbours but no drop. The loud speed itself
    // is left out here and checked afterwards.
    for (float speed = ImpactListener::kQuietSpeed; speed < ImpactListener::kLoudSpeed;
         speed += 0.05f)
    {
        const float volume = ImpactListener::impactVolume(speed);
        ASSERT_GE(volume, last) << speed;
        last = volume;
    }
    EXPECT_EQ(ImpactListener::impactVolume(ImpactListener::kLoudSpeed), 1.0f);
    // Above the loud speed the volume stays at 1 and does not grow further.
    EXPECT_EQ(ImpactListener::impactVolume(3.0f * ImpactListener::kLoudSpeed), 1.0f);
    // An ordinary impact, about 1.4 m/s, plays within 10 dB of full volume, and one a fifth of
    // that speed within 20 dB.
    EXPECT_GT(ImpactListener::impactVolume(1.4f), std::pow(10.0f, -10.0f / 20.0f));
    // Decibels convert to an amplitude factor by 10^(dB / 20), so the two limits are about 0.316
    // for 1.4 m/s and 0.1 for 0.28 m/s.
    EXPECT_GT(ImpactListener::impactVolume(0.28f), std::pow(10.0f, -20.0f / 20.0f));
}
