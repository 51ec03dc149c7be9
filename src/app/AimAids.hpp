#pragma once

/// The aiming aids a session gives its player: Shift's fine aim, the mouse and the aiming guide.
/// The free table has none of them; the other modes have all that the player has not turned off.
struct AimAids
{
    /// Whether the mode has them at all: a match, also over the network or played back, and the
    /// demo; not the free table.
    bool finer = false;
    /// Whether the mouse aims and shoots (`--no-mouse-aim` turns it off).
    bool mouse = true;
    /// Whether the aiming guide is drawn (`--no-aim-guide` turns it off).
    bool guide = true;
};
