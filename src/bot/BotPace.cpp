/*
 * Lets a bot predict with the median of the lengths noted, while its controls carry the actual
 * length due.
 */
#include "bot/BotPace.hpp"

#include "bot/Bot.hpp"

void BotPace::note(float seconds)
{
    typical = lengths.note(seconds);
}

std::optional<UpdateInput> BotPace::play(Bot& bot, float seconds, const GameManager& game) const
{
    bot.setUpdateSeconds(typical);
    if (const std::optional<Controls> controls = bot.next(game))
        return controls->input(seconds);
    return std::nullopt;
}
