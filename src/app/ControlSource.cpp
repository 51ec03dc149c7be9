/*
 * Supplies empty defaults for a source's notifications, and the step that joins source and game:
 * ask for an update, play it, then report it, so played() sees the game after the update.
 */
#include "app/ControlSource.hpp"

#include "game/GameManager.hpp"

void ControlSource::played(const GameManager&, float) {}

void ControlSource::startNewGame(const GameManager&) {}

void ControlSource::rebuilt(const GameManager&, const SavedTable&) {}

std::optional<UpdateInput> playDueUpdate(ControlSource& source, GameManager& game,
                                         float elapsedSeconds)
{
    const std::optional<UpdateInput> update = source.nextUpdate(elapsedSeconds, game);
    if (update)
    {
        game.play(*update);
        source.played(game, update->seconds);
    }
    return update;
}
