#pragma once

#include <box2d/b2_math.h>

#include <optional>

/// What the mouse does to the aim and the charge, in world metres and radians, without a window.
/// The left button pressed on the table points the aim at the pointer, and dragging turns it as
/// the pointer goes round the cue ball; with Shift held the drag turns it a tenth as much, and
/// each notch of the wheel turns it by kFineAimStep. The right button charges the shot while it
/// is held, as Space does, and shoots on its release. The aim it wants is handed to one update at
/// a time as a turn (turn()), so that the keys turn the aim beside it.
class PointerAim
{
public:
    /// The left button went down at `point`, `cueBall` being the cue ball's centre and `aim` the
    /// aim now. Without `fine` the aim points at `point`; with it, it stays until the drag.
    void pressAim(b2Vec2 point, b2Vec2 cueBall, float aim, bool fine);
    /// The pointer moved to `point`: while the left button is held, the aim turns as the
    /// pointer went round the cue ball, a tenth as much when `fine`.
    void moveTo(b2Vec2 point, b2Vec2 cueBall, float aim, bool fine);
    void releaseAim() { dragging = false; }
    /// The wheel turned by `notches` (SFML's delta, positive away from the player): the aim
    /// turns clockwise by kFineAimStep a notch.
    void turnWheel(float notches, float aim);
    /// The right button: held, it charges the shot. A press after letGo() counts only once the
    /// button has been released.
    void pressCharge();
    void releaseCharge();

    /// Stops aiming: the aim wanted is forgotten and a drag ends; a held charge goes on.
    void stopAiming();
    /// Lets go of everything, for when the controls pass to someone else: the charge stays off
    /// until the right button has been released.
    void letGo();

    /// The turn, within a half turn either way, that takes `aim` to the aim wanted; 0 for none.
    float turn(float aim) const;
    bool charging() const { return chargeHeld; }
    /// An update has played the turn: the aim wanted is reached, and the keys may turn it on.
    void played() { wanted.reset(); }

    /// Closer to the cue ball's centre than this the pointer aims nowhere, metres.
    static constexpr float kDeadRadius = 0.05f;
    /// How much of the pointer's turn a drag with Shift held gives the aim.
    static constexpr float kFineDragShare = 0.1f;

private:
    /// The pointer's angle round the cue ball; none where it aims nowhere.
    static std::optional<float> angleOf(b2Vec2 point, b2Vec2 cueBall);

    std::optional<float> wanted;
    bool dragging = false;
    /// The pointer's angle at the last press or move of the drag.
    std::optional<float> pointerAngle;
    bool chargeHeld = false;
    bool chargeIgnored = false;
};
