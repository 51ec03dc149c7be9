#include "app/TablePlay.hpp"

#include "app/UpdateWait.hpp"
#include "game/GameManager.hpp"
#include "game/TableState.hpp"

#include <iostream>
#include <utility>

TablePlay::TablePlay(GameMaker newGame, const SourceMaker& makeSource, double timeScale)
    : newGame(std::move(newGame)), timeScale(timeScale), table(this->newGame()),
      chain(makeSource(*table))
{
}

TablePlay::~TablePlay() = default;

std::optional<UpdateInput> TablePlay::pass()
{
    // A source catching up gives many updates at once, and one with updates in hand gives each
    // whose time has come: they are played in this pass for up to a frame's time.
    std::optional<UpdateInput> played;
    const sf::Clock passing;
    for (;;)
    {
        const std::optional<UpdateInput> one = playDue(secondsSinceUpdate());
        if (one)
            played = one;
        const bool more = chain->isCatchingUp() || (one && chain->hasUpdatesInHand());
        if (!more || passing.getElapsedTime().asSeconds() >= kUpdateInterval)
            break;
    }
    chain->passEnded();
    return played;
}

std::optional<UpdateInput> TablePlay::playDue(float elapsedSeconds)
{
    const std::optional<UpdateInput> update = chain->nextUpdate(elapsedSeconds, *table);
    if (update)
    {
        table->play(*update);
        chain->played(*table, update->seconds);
        sinceUpdate.restart();
    }
    replaceIfAsked();
    return update;
}

bool TablePlay::replaceIfAsked()
{
    Replacement how;
    if (const std::optional<SavedTable> saved = chain->tableToRebuild())
    {
        replaceGame();
        // The source checked the saved table before it offered it, so it goes on whole.
        how.rebuilt = true;
        how.problem = restoreTable(*table, saved->table);
        if (!how.problem.empty())
            std::cerr << "velmora: cannot rebuild the table: " << how.problem << std::endl;
        chain->rebuilt(*table, *saved);
    }
    else if (chain->wantsNewGame())
    {
        replaceGame();
        chain->startNewGame(*table);
    }
    else
        return false;
    sinceUpdate.restart();
    if (replaced)
        replaced(*table, how);
    return true;
}

void TablePlay::waitUntilDue() const
{
    sleepUntilDue(sinceUpdate, chain->dueAfter());
}

float TablePlay::secondsSinceUpdate() const
{
    return static_cast<float>(sinceUpdate.getElapsedTime().asSeconds() * timeScale);
}

void TablePlay::replaceGame()
{
    const bool overlay = table->debugDrawEnabled;
    table.reset();
    table = newGame();
    table->debugDrawEnabled = overlay;
}
