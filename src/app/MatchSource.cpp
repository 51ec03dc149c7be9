/*
 * Hands the session's calls on to one MatchPlayer, which holds all the state, and adds two checks
 * of its own: whether enough time has passed for an update, and whether a bot plays a side before
 * its level is asked for.
 */
#include "app/MatchSource.hpp"

MatchSource::MatchSource(const GameManager& game, MatchMode mode, const InputState& keys,
                         MatchBots bots, const std::string& rules)
    : play(game, mode, keys, bots, rules)
{
}

MatchSource::MatchSource(const GameManager& game, MatchSides sides, Side breaker,
                         const InputState& keys, MatchBots bots, const std::string& rules)
    : play(game, sides, breaker, keys, bots, rules)
{
}

std::optional<UpdateInput> MatchSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    // A call that comes too early returns before controls() runs, so the player is asked for
    // nothing until the time is due.
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    return play.controls(elapsedSeconds, game);
}

void MatchSource::played(const GameManager& game, float seconds)
{
    play.played(game, seconds);
}

bool MatchSource::takesKeys() const
{
    return play.takesKeys();
}

std::optional<std::string> MatchSource::statusLine() const
{
    return play.statusLine();
}

std::optional<BotLevel> MatchSource::botLevelOf(Side side) const
{
    // levelOf is reached only for a side the bot plays.
    if (!play.match().isBot(side))
        return std::nullopt;
    return play.levelOf(side);
}

void MatchSource::askForNewGame()
{
    play.askForNewMatch();
}

bool MatchSource::wantsNewGame() const
{
    return play.wantsNewMatch();
}

void MatchSource::startNewGame(const GameManager& game)
{
    play.startNewMatch(game);
}

void MatchSource::rebuilt(const GameManager&, const SavedTable& saved)
{
    play.rebuilt(saved);
}
