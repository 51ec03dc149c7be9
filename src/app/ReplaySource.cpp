#include "app/ReplaySource.hpp"

#include <utility>

ReplaySource::ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then)
    : recorded(std::move(recorded)), then(std::move(then))
{
}

std::optional<UpdateInput> ReplaySource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (isFinished())
        return then->nextUpdate(elapsedSeconds, game);
    if (elapsedSeconds < recorded[given].seconds)
        return std::nullopt;
    return recorded[given++];
}

float ReplaySource::dueAfter() const
{
    return isFinished() ? then->dueAfter() : recorded[given].seconds;
}

void ReplaySource::played(const GameManager& game, float seconds)
{
    then->played(game, seconds);
}

bool ReplaySource::wantsNewGame() const
{
    return isFinished() && then->wantsNewGame();
}

void ReplaySource::startNewGame(const GameManager& game)
{
    then->startNewGame(game);
}

std::optional<SavedTable> ReplaySource::tableToRebuild() const
{
    return isFinished() ? then->tableToRebuild() : std::nullopt;
}

void ReplaySource::rebuilt(const GameManager& game, const SavedTable& saved)
{
    then->rebuilt(game, saved);
}
