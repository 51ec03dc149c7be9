/*
 * Alternates one bot.next() with one game update, the pairing the bot counts on, until the bot
 * answers nothing.
 */
#include "bot/BotReport.hpp"

#include "bot/Bot.hpp"
#include "game/GameManager.hpp"

BotReport playWithBot(GameManager& game, Bot& bot,
                      const std::function<void(const Controls&)>& onControls)
{
    while (const std::optional<Controls> controls = bot.next(game))
    {
        if (onControls)
            onControls(*controls);
        game.play(controls->input(kUpdateInterval));
    }
    return bot.report();
}
