#pragma once

#include <box2d/b2_math.h>

/// Updates run only once strictly more than this many seconds (the float nearest 1/60) passed;
/// play that nothing watches gives every update exactly this length.
constexpr float kUpdateInterval = 0.016666668f;
/// The cube's speed along an axis while one of its move keys is held, m/s.
constexpr float kCubeSpeed = 1.0f;
/// The cube's angular speed while Q or E is held, rad/s.
constexpr float kCubeTurnSpeed = 5.0f;
/// Radians the aim turns on each update while Left or Right is held.
constexpr float kAimStep = 0.025f;
/// Radians the aim turns on each update while Shift and Left or Right are held, in the modes that
/// aim finely (not the free table): a tenth of the step. The mouse's wheel turns it as much a
/// notch.
constexpr float kFineAimStep = kAimStep / 10.0f;
/// Charge added on each update while Space is held and the cue ball rests.
constexpr float kChargeStep = 0.01f;

/// Whether an update is due after `elapsedSeconds` since the last one.
constexpr bool isUpdateDue(float elapsedSeconds)
{
    return elapsedSeconds > kUpdateInterval;
}

/// One of a key pair's three states: the first key held, neither (or both), the second held.
enum class KeyPair
{
    Negative = -1,
    Neither = 0,
    Positive = 1,
};

/// The pair's state when `negativeHeld` and `positiveHeld` say which of its keys are held.
constexpr KeyPair heldKeyPair(bool negativeHeld, bool positiveHeld)
{
    if (negativeHeld && !positiveHeld)
        return KeyPair::Negative;
    if (positiveHeld && !negativeHeld)
        return KeyPair::Positive;
    return KeyPair::Neither;
}

/// -value, 0 or +value for the pair's state.
constexpr float keyPairValue(KeyPair keys, float value)
{
    switch (keys)
    {
    case KeyPair::Negative:
        return -value;
    case KeyPair::Positive:
        return value;
    case KeyPair::Neither:
        break;
    }
    return 0.0f;
}

/// The controls of one update and its length: what GameManager::play hands to chargeShot and
/// applyControls, and the seconds it hands to update. The keyboard, the bot, a recording and
/// the recorder all deal in it.
struct UpdateInput
{
    float seconds = 0.0f;
    bool spaceHeld = false;
    /// The cube's velocity, each component -1, 0 or +1 m/s.
    b2Vec2 move{0.0f, 0.0f};
    /// The cube's angular velocity, -5, 0 or +5 rad/s.
    float rotation = 0.0f;
    /// Radians added to the aim: -0.025, 0 or +0.025 from the keys of the free table; any finite
    /// angle within a half turn either way in the modes with the finer aims (a tenth of the
    /// step with Shift, the mouse) and from the bot.
    float aimDelta = 0.0f;

    /// The update of `seconds` that these key states give: A / D, W / S, Q / E, Left / Right.
    static UpdateInput fromKeys(float seconds, bool spaceHeld, KeyPair moveX, KeyPair moveY,
                                KeyPair turnCube, KeyPair turnAim)
    {
        UpdateInput input;
        input.seconds = seconds;
        input.spaceHeld = spaceHeld;
        input.move.Set(keyPairValue(moveX, kCubeSpeed), keyPairValue(moveY, kCubeSpeed));
        input.rotation = keyPairValue(turnCube, kCubeTurnSpeed);
        input.aimDelta = keyPairValue(turnAim, kAimStep);
        return input;
    }
};
