#pragma once

/// How the bot turns the aim, as a player drags it with the mouse: the shorter way round, most
/// of the way in a few quick updates, then the last of it in one fine update that lands on the
/// aim meant.
class AimDrag
{
public:
    /// Updates a drag takes to turn the aim by `turn` radians, the shorter way round: none for no
    /// turn, one for a small one.
    static int updatesFor(float turn);

    AimDrag() = default;
    /// A drag from the aim `from` to the aim `to` (radians, either unwrapped) over `updates`
    /// updates.
    AimDrag(float from, float to, int updates);

    /// Whether every update of the drag has been played.
    bool isOver() const { return played >= updates; }
    /// The radians to turn the aim by on the next update, within +-pi, with the aim at `current`
    /// now; the last lands on the aim meant.
    float next(float current);

private:
    float to = 0.0f;
    /// The turn of each update before the last.
    float coarse = 0.0f;
    int updates = 0;
    int played = 0;
};
