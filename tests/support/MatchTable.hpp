#pragma once

#include "game/GameManager.hpp"
#include "match/Match.hpp"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

/// Shows a set of balls in test failures as its numbers: "{6, 11}".
inline void PrintTo(const BallSet& balls, std::ostream* out)
{
    *out << "{";
    for (int number = BallSet::kLowest; number <= BallSet::kHighest; ++number)
    {
        if (balls.contains(number))
            *out << (number > balls.lowest() ? ", " : "") << number;
    }
    *out << "}";
}

/// A real game with a match reading it after every update, and the shots that tests of the
/// rules play on it. Balls are put in place by hand; every control goes through
/// GameManager::play as main's does. Needs an OpenGL context, as every game does.
class MatchTable
{
public:
    /// A ball on the lip of the top-left pocket, and the way into it.
    static inline const b2Vec2 kOnThePocketLip{-3.45f, -2.45f};
    static inline const b2Vec2 kIntoTheTopLeftPocket{-0.70710678f, -0.70710678f};
    static constexpr float kTowardsTopLeft = -2.3561945f;
    /// Where the cue ball strikes a ball it sends on: the two radii apart, metres.
    static constexpr float kContactDistance = 0.275f;
    /// Two balls touching: their centres two radii apart, metres.
    static constexpr float kBallsApart = 0.25f;
    /// How far the cue ball starts from where it strikes, metres.
    static constexpr float kCueRun = 0.6f;
    /// A cut that sends the ball in and the cue ball off to the side, and a charge for it.
    static constexpr float kCleanCut = 0.4f;
    static constexpr int kCleanCharge = 20;
    /// A straight shot whose cue ball follows the ball into the pocket.
    static constexpr int kFollowCharge = 30;
    /// A soft shot along the table's length that reaches nothing.
    static constexpr int kSoftCharge = 5;
    /// A ball struck softly in open table, far from the pockets, and the charge that reaches it.
    static inline const b2Vec2 kTouchSpot{-1.5f, 0.4f};
    static constexpr int kTouchCharge = 8;
    /// More updates than any visit on these tables takes.
    static constexpr int kMostUpdates = 5000;

    /// Starts a match on the table as it stands.
    void start(MatchMode mode, Side breaker, std::unique_ptr<RuleSet> rules)
    {
        match = std::make_unique<Match>(*game, mode, breaker, std::move(rules));
    }

    /// Starts a match under the rules a match has when none are given: a race.
    void start(MatchMode mode, Side breaker = Side::First)
    {
        match = std::make_unique<Match>(*game, mode, breaker);
    }

    /// One update of 1/60 s with `input`'s controls, read by the match if there is one.
    void tick(UpdateInput input = {})
    {
        input.seconds = kUpdateInterval;
        game->play(input);
        if (match)
            match->afterUpdate(*game, input.seconds);
    }

    /// The numbered ball called `number`.
    DynamicPolygon& ball(int number)
    {
        for (DynamicPolygon& each : game->balls())
        {
            if (each.number == number)
                return each;
        }
        ADD_FAILURE() << "no ball " << number;
        return game->balls().front();
    }

    /// Puts ball `number` on the lip of the top-left pocket and the cue ball behind it, aimed to
    /// strike it `cut` radians off the line into the pocket.
    void lineUpPot(int number, float cut)
    {
        ball(number).placeAt(kOnThePocketLip);
        const b2Vec2 strike = kOnThePocketLip - kContactDistance * kIntoTheTopLeftPocket;
        const float aim = kTowardsTopLeft + cut;
        const b2Vec2 along(std::cos(aim), std::sin(aim));
        game->whiteBall().placeAt(strike - kCueRun * along);
        game->whiteBall().aimAngle = aim;
        tick();
    }

    /// Puts ball `potted` on the lip of the top-left pocket, ball `struck` on a line that cuts it
    /// in and the cue ball behind `struck` on that line: the cue ball sends `struck` on, which
    /// sends `potted` in and glances off.
    void lineUpCombination(int struck, int potted)
    {
        ball(potted).placeAt(kOnThePocketLip);
        const b2Vec2 strike = kOnThePocketLip - kBallsApart * kIntoTheTopLeftPocket;
        const float aim = kTowardsTopLeft + kCleanCut;
        const b2Vec2 along(std::cos(aim), std::sin(aim));
        const b2Vec2 start = strike - kCueRun * along;
        ball(struck).placeAt(start);
        game->whiteBall().placeAt(start - (kContactDistance + kCueRun) * along);
        game->whiteBall().aimAngle = aim;
        tick();
    }

    /// Puts ball `number` in open table with the cue ball behind it, aimed straight at it.
    void lineUpTouch(int number)
    {
        ball(number).placeAt(kTouchSpot);
        game->whiteBall().placeAt(kTouchSpot - b2Vec2(kCueRun, 0.0f));
        game->whiteBall().aimAngle = 0.0f;
        tick();
    }

    /// Drives the cube up and to the left into ball `number`, put on the top-left pocket's lip,
    /// until it goes down.
    void pushInWithTheCube(int number)
    {
        ball(number).placeAt(kOnThePocketLip);
        game->cube().placeAt(kOnThePocketLip - 0.5f * kIntoTheTopLeftPocket);
        UpdateInput drive;
        drive.move.Set(-kCubeSpeed, -kCubeSpeed);
        for (int i = 0; i < 60 && !ball(number).pocketed; ++i)
            tick(drive);
        ASSERT_TRUE(ball(number).pocketed);
    }

    /// Holds Space for `charge` updates and releases it, then plays on with no key held until the
    /// visit is over, or `afterShot` gives the keys of each update after the shot's. Returns the
    /// updates from the release to the visit's end.
    int shoot(int charge, const std::function<UpdateInput(int update)>& afterShot = {})
    {
        const int shotsBefore = game->shotsFired();
        UpdateInput space;
        space.spaceHeld = true;
        for (int i = 0; i < charge; ++i)
            tick(space);
        tick();
        EXPECT_EQ(game->shotsFired(), shotsBefore + 1);
        return playOutTheVisit(afterShot);
    }

    /// Plays updates until the visit is over; returns how many.
    int playOutTheVisit(const std::function<UpdateInput(int update)>& afterShot = {})
    {
        int updates = 1;
        while (!match->isVisitOpen() && !match->isOver() && updates < kMostUpdates)
        {
            tick(afterShot ? afterShot(updates) : UpdateInput{});
            ++updates;
        }
        return updates;
    }

    /// A soft shot from where the cue ball rests along the table, left or right.
    void miss(bool left)
    {
        game->whiteBall().aimAngle = left ? 3.14159265f : 0.0f;
        shoot(kSoftCharge);
    }

    /// Sends each ball of `numbers` into a pocket, with no match reading the table.
    void pocketBeforeTheMatch(const std::vector<int>& numbers)
    {
        for (int number : numbers)
        {
            b2Body* body = ball(number).body;
            body->SetTransform(kOnThePocketLip, 0.0f);
            body->SetLinearVelocity(2.0f * kIntoTheTopLeftPocket);
            for (int update = 0; update < 120 && !ball(number).pocketed; ++update)
                tick();
            ASSERT_TRUE(ball(number).pocketed) << "ball " << number;
        }
    }

    /// The lines the match writes, among the game's own: those of its visits, fouls, groups and
    /// result.
    static std::vector<std::string> matchLines(const std::vector<std::string>& lines)
    {
        static const std::regex matchLine(
            "Visit .*|Stalemate: .*|Foul by .*|.* takes? (solids|stripes), .*|"
            "(You win|.* wins|Draw)(:| \\d+-\\d+).*|Black potted on the break: .*");
        std::vector<std::string> found;
        for (const std::string& line : lines)
        {
            if (std::regex_match(line, matchLine))
                found.push_back(line);
        }
        return found;
    }

    std::unique_ptr<GameManager> game = std::make_unique<GameManager>();
    std::unique_ptr<Match> match;
};
