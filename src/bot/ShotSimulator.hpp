#pragma once

#include "bot/MechanismForecast.hpp"
#include "bot/MotionModel.hpp"
#include "bot/TableView.hpp"

#include <vector>

/// How a predicted shot turned out.
enum class ShotResult
{
    /// The aimed-at ball reached a pocket.
    Pocketed,
    /// The cue ball touched nothing and came to rest.
    CueStopped,
    /// The cue ball met another ball, the cube or a mechanism before the aimed-at ball.
    CueBlocked,
    /// The aimed-at ball met another ball, the cube or a mechanism on its way.
    TargetBlocked,
    /// The aimed-at ball stopped short of every pocket.
    TargetStopped,
    /// The cue ball went into a pocket before it hit anything.
    CueScratched,
};

/// What stopped a ball in a prediction.
enum class Blocker
{
    None,
    Ball,
    Cube,
    Flap,
    /// A spinner arm or the slider bar: a matter of timing.
    Mechanism,
};

/// The prediction of one shot.
struct ShotOutcome
{
    ShotResult result = ShotResult::CueStopped;
    Blocker blocker = Blocker::None;
    /// The pocket the aimed-at ball reached, -1 if none.
    int pocket = -1;
    /// Where the cue ball came to rest, for shots that touch nothing.
    b2Vec2 cueRest{0.0f, 0.0f};
    /// The cut: the angle between the cue ball's path and the aimed-at ball's, radians.
    float cutAngle = 0.0f;
    /// The ball the cue ball met first, as an index into the view's balls; -1 for none.
    int cueMet = -1;
    /// The cue ball's speed as it met that ball, m/s.
    float cueMetSpeed = 0.0f;
    /// The ball the cue ball met next, while the prediction followed it; -1 for none.
    int cueMetNext = -1;
    /// Whether the cue ball went into a pocket while the prediction followed it.
    bool cueScratched = false;
};

/// How much room the prediction demands around the moving balls, metres, so that a near thing
/// counts as a collision.
struct Clearance
{
    float balls = 0.01f;
    float mechanisms = 0.03f;
    /// Around the pockets, for a cue ball followed after a pot: a near thing counts as going in.
    float pockets = 0.0f;
};

/// What a prediction watches besides the cue ball and the aimed-at ball.
struct Watch
{
    /// The spinners and the slider, moving as forecast. Without them, a prediction tells whether
    /// a shot fails only for want of timing.
    bool mechanisms = true;
    /// Once the aimed-at ball is pocketed, the cue ball until it stops, meets something or goes
    /// into a pocket too.
    bool cueAfterPot = false;
    /// Balls the cue ball rests against and is shot away from are not met, as the game judges a
    /// shot's first contact.
    bool contactAsTheGame = false;
};

/// Predicts a cue shot step by step with the bot's motion model: the cue ball from its impulse
/// (rolling on until then from where the forecast has it) until it meets the aimed-at ball, then
/// that ball until it reaches a pocket or fails. Every other ball, the cube and the trapdoor
/// flaps stand still; the spinners and the slider move as
/// the forecast says.
class ShotSimulator
{
public:
    ShotSimulator(const TableView& view, Clearance clearance, Watch watch = {});

    /// `target` is an index into the view's balls, or -1 for a shot that should touch nothing.
    /// `forecast` must stand at the step the shot is fired in; it is copied, not changed.
    ShotOutcome run(b2Vec2 cueVelocity, int target, const MechanismForecast& forecast) const;
    /// As run, also recording where the cue ball is after every step, to hold the prediction
    /// against the game.
    ShotOutcome trace(b2Vec2 cueVelocity, int target, const MechanismForecast& forecast,
                      std::vector<b2Vec2>& cuePath) const;

private:
    /// Balls, as indices into the view's, and the cube that the cue ball touches.
    struct LeftBehind
    {
        std::vector<int> balls;
        bool cube = false;

        bool empty() const { return balls.empty() && !cube; }
    };

    /// The moving part of one prediction.
    struct Flight
    {
        Disc cue;
        Disc ball;
        MechanismForecast forecast;
        int target = -1;
        bool ballMoving = false;
        /// False once the cue ball's further travels no longer matter.
        bool cueActive = true;
        bool cueInTrigger = false;
        bool ballInTrigger = false;
        /// What the cue ball rested against, behind its way, and still touches: not met.
        LeftBehind leftBehind{};
    };

    /// Predicts the shot; with `cuePath`, records where the cue ball is after every step.
    ShotOutcome simulate(b2Vec2 cueVelocity, int target, const MechanismForecast& forecast,
                         std::vector<b2Vec2>* cuePath) const;
    /// Whether the aimed-at ball reached a pocket or ran into something.
    bool targetDone(Flight& flight, ShotOutcome& outcome) const;
    /// Whether the cue ball's travel ended the prediction; sets `hit` when it meets the
    /// aimed-at ball.
    bool cueDone(Flight& flight, bool& hit, ShotOutcome& outcome) const;
    /// Turns the spinners round for a ball that enters their trigger.
    void passTrigger(Flight& flight) const;
    /// The velocity part of a step: damping, then the hit if there is one.
    void solve(Flight& flight, bool hit, ShotOutcome& outcome) const;
    /// The position part of a step, for the balls and the mechanisms.
    void move(Flight& flight, bool hit) const;
    /// Whether the ball that matters has come to rest.
    bool stopped(const Flight& flight, ShotOutcome& outcome) const;
    /// Follows the cue ball alone from `step` on, once the aimed-at ball is down, to see whether
    /// it goes into a pocket too.
    void followCueAfterPot(Flight& flight, int step, ShotOutcome& outcome) const;
    /// What `disc` runs into: a ball other than `skip`, the cube, a flap or a mechanism, leaving
    /// out what `ignored` holds. For a ball, `ball` (if given) is set to its index.
    Blocker blocker(const Disc& disc, int skip, const MechanismForecast& forecast,
                    int* ball = nullptr, const LeftBehind* ignored = nullptr) const;
    int pocketTouched(const Disc& disc) const;
    /// The balls other than `target`, and the cube, that touch `cue`; with `behindOnly`, only
    /// those behind its way.
    LeftBehind restingAgainst(const Disc& cue, int target, bool behindOnly) const;
    bool inSpinnerTrigger(const Disc& disc) const;

    const TableView& view;
    Clearance clearance;
    Watch watch;
};
