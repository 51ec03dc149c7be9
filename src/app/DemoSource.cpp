/*
 * Hands elapsed time to the bot's pace and, when that gives no update, returns one with only a
 * length while the rest time grows.
 */
#include "app/DemoSource.hpp"

DemoSource::DemoSource(std::uint32_t firstSeed, BotLimits limits)
    : seed(firstSeed), limits(limits),
      player(std::make_unique<Bot>(seed, limits, Planning::Background))
{
}

std::optional<UpdateInput> DemoSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    pace.note(elapsedSeconds);
    if (const std::optional<UpdateInput> update = pace.play(*player, elapsedSeconds, game))
        return update;
    rested += elapsedSeconds;
    return UpdateInput{elapsedSeconds};
}

bool DemoSource::wantsNewGame() const
{
    return player->isFinished() && rested >= kDemoRackPause;
}

void DemoSource::startNewGame(const GameManager&)
{
    ++seed;
    player = std::make_unique<Bot>(seed, limits, Planning::Background);
    // Left at 3 s or more, this would make the next bot's finish ask for a new rack at once.
    rested = 0.0f;
}
