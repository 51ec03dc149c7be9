/*
 * Plays a table from given update lengths instead of a clock, and fails the running test when an
 * update is not due or a table cannot be restored.
 */
#include "support/PlayedGame.hpp"

#include "app/TablePlay.hpp"
#include "game/GameManager.hpp"

#include <gtest/gtest.h>

// The output member is declared before the table, so capturing is already on when the first game
// is made.
PlayedGame::PlayedGame(const SourceFor& sourceFor)
    : table(std::make_unique<TablePlay>([] { return std::make_unique<GameManager>(); }, sourceFor))
{
    table->setReplacedHook(
        [](const GameManager&, const TablePlay::Replacement& how)
        {
            if (!how.problem.empty())
                ADD_FAILURE() << "the offered table cannot be restored: " << how.problem;
        });
}

PlayedGame::~PlayedGame() = default;

void PlayedGame::play(const LengthOf& lengthOf, const GoOn& goOn, long mostUpdates)
{
    // Requests pending from before this call are met first, so goOn sees the settled game.
    replaceWhileAsked();
    for (long update = 0; update < mostUpdates && goOn(update); ++update)
    {
        if (!table->playDue(lengthOf(update)))
        {
            ADD_FAILURE() << "update " << update << " of this play was not due after its length";
            return;
        }
        // Counts over all calls, unlike update, which restarts at zero.
        ++played;
        replaceWhileAsked();
    }
}

void PlayedGame::replaceWhileAsked()
{
    while (table->replaceIfAsked())
    {
    }
}

void PlayedGame::replay(const std::vector<UpdateInput>& recorded)
{
    // The limit equals the recording's size, which keeps the index in range.
    play([&recorded](long update) { return recorded[static_cast<std::size_t>(update)].seconds; },
         [](long) { return true; }, static_cast<long>(recorded.size()));
}

GameManager& PlayedGame::game()
{
    return table->game();
}

ControlSource& PlayedGame::source()
{
    return table->source();
}

GameState PlayedGame::state() const
{
    return captureState(table->game());
}
