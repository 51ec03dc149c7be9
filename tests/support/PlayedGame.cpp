#include "support/PlayedGame.hpp"

#include "game/GameManager.hpp"

#include <gtest/gtest.h>

PlayedGame::PlayedGame(const SourceFor& sourceFor)
    : table(std::make_unique<GameManager>()), chain(sourceFor(*table))
{
}

PlayedGame::~PlayedGame() = default;

void PlayedGame::play(const LengthOf& lengthOf, const GoOn& goOn, long mostUpdates)
{
    for (long update = 0; update < mostUpdates && goOn(update); ++update)
    {
        if (!playDueUpdate(*chain, *table, lengthOf(update)))
        {
            ADD_FAILURE() << "update " << update << " of this play was not due after its length";
            return;
        }
        ++played;
    }
}

void PlayedGame::replay(const std::vector<UpdateInput>& recorded)
{
    play([&recorded](long update) { return recorded[static_cast<std::size_t>(update)].seconds; },
         [](long) { return true; }, static_cast<long>(recorded.size()));
}
