#include "support/PlayedGame.hpp"

#include "game/GameManager.hpp"
#include "game/TableState.hpp"

#include <gtest/gtest.h>

PlayedGame::PlayedGame(const SourceFor& sourceFor)
    : table(std::make_unique<GameManager>()), chain(sourceFor(*table))
{
}

PlayedGame::~PlayedGame() = default;

void PlayedGame::play(const LengthOf& lengthOf, const GoOn& goOn, long mostUpdates)
{
    rebuildIfAsked();
    for (long update = 0; update < mostUpdates && goOn(update); ++update)
    {
        if (!playDueUpdate(*chain, *table, lengthOf(update)))
        {
            ADD_FAILURE() << "update " << update << " of this play was not due after its length";
            return;
        }
        ++played;
        rebuildIfAsked();
    }
}

void PlayedGame::rebuildIfAsked()
{
    while (const std::optional<SavedTable> saved = chain->tableToRebuild())
    {
        table.reset();
        table = std::make_unique<GameManager>();
        const std::string wrong = restoreTable(*table, saved->table);
        if (!wrong.empty())
            ADD_FAILURE() << "the offered table cannot be restored: " << wrong;
        chain->rebuilt(*table, *saved);
    }
}

void PlayedGame::replay(const std::vector<UpdateInput>& recorded)
{
    play([&recorded](long update) { return recorded[static_cast<std::size_t>(update)].seconds; },
         [](long) { return true; }, static_cast<long>(recorded.size()));
}
