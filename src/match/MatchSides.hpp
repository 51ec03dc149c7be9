#pragma once

#include "match/Side.hpp"

#include <array>
#include <optional>
#include <string>

/// Seconds a finished match waits before the fresh table that follows it by itself: between two
/// bots, after the black on an eight-ball break, and before a bot's side says it is ready over the
/// network.
constexpr float kRackPause = 3.0f;

/// Who plays each side of a match and what the game calls them.
struct MatchSides
{
    /// Each side's name in the console's lines, the first side's first: "You", "Bot",
    /// "Player 1", or the name a network player gave.
    std::array<std::string, 2> names;
    /// Whether the bot plays each side here.
    std::array<bool, 2> bots{false, false};
    /// The side played from this window, shown on the screen as "You" whatever its name in the
    /// console; none when no side is (two players at one keyboard, two bots) or when its name
    /// already is "You".
    std::optional<Side> you;
    /// Whether a finished match is followed by a new one without anyone pressing Enter.
    bool racksByItself = false;
};

/// The sides of a match between players at this computer.
inline MatchSides sidesOf(MatchMode mode)
{
    switch (mode)
    {
    case MatchMode::VersusBot:
        return {{"You", "Bot"}, {false, true}, std::nullopt, false};
    case MatchMode::VersusPlayer:
        return {{"Player 1", "Player 2"}, {false, false}, std::nullopt, false};
    case MatchMode::BotAgainstBot:
        break;
    }
    return {{"Bot 1", "Bot 2"}, {true, true}, std::nullopt, true};
}
