#pragma once

#include "game/BallSet.hpp"

/// What the rules of the match ask of the bot's next shot. The default asks nothing: any ball
/// may be met first, and a shot may touch nothing at all, as in the race.
struct ShotDemands
{
    /// The numbered balls the cue ball may meet first.
    BallSet mayHitFirst = BallSet::all();
    /// Whether a shot whose cue ball meets none of them first, or goes into a pocket, is a foul.
    /// The bot then pots only those balls, plays a safe shot that meets one of them when it sees
    /// no pot, and never moves the cue ball without touching a ball.
    bool foulOtherwise = false;
    /// Whether the shot breaks the rack: a hard shot into it, unless a pot is on.
    bool breaks = false;
    /// Balls whose going down loses the match: the cue ball should not meet them at all.
    BallSet mustStayUp;
};
