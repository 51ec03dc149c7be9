#include "app/ReplaySource.hpp"

#include <utility>

ReplaySource::ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then,
                           std::vector<RecordedRebuild> rebuilds)
    : recorded(std::move(recorded)), rebuilds(std::move(rebuilds)), then(std::move(then))
{
}

bool ReplaySource::isRebuildNext() const
{
    // Rebuilds placed past the last update come after it.
    return rebuildsMade < rebuilds.size() &&
           (rebuilds[rebuildsMade].afterUpdates <= given || given == recorded.size());
}

std::optional<UpdateInput> ReplaySource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (isFinished())
        return then->nextUpdate(elapsedSeconds, game);
    // The game is rebuilt before the next update is played.
    if (isRebuildNext())
        return std::nullopt;
    if (elapsedSeconds < recorded[given].seconds)
        return std::nullopt;
    return recorded[given++];
}

float ReplaySource::dueAfter() const
{
    if (isFinished())
        return then->dueAfter();
    return isRebuildNext() ? 0.0f : recorded[given].seconds;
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
    if (isRebuildNext())
        return rebuilds[rebuildsMade].saved;
    return isFinished() ? then->tableToRebuild() : std::nullopt;
}

void ReplaySource::rebuilt(const GameManager& game, const SavedTable& saved)
{
    if (isRebuildNext())
        ++rebuildsMade;
    then->rebuilt(game, saved);
}
