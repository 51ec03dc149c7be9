#pragma once

/// Who plays a match.
enum class MatchMode
{
    /// The player at the keys (the first side) against the bot (the second).
    VersusBot,
    /// Two players taking turns at one keyboard.
    VersusPlayer,
    /// The bot on both sides, to be watched.
    BotAgainstBot,
};

/// The two sides of a match: the first is "You", "Player 1" or "Bot 1".
enum class Side
{
    First = 0,
    Second = 1,
};

/// The side that is not `side`.
constexpr Side otherSide(Side side)
{
    return side == Side::First ? Side::Second : Side::First;
}
