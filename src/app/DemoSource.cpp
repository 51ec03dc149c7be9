#include "app/DemoSource.hpp"

#include "app/InputState.hpp"

#include <algorithm>

DemoSource::DemoSource(std::uint32_t firstSeed, BotLimits limits)
    : seed(firstSeed), limits(limits),
      player(std::make_unique<Bot>(seed, limits, Planning::Background))
{
}

std::optional<UpdateInput> DemoSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    noteLength(elapsedSeconds);
    if (const std::optional<Controls> controls = player->next(game))
        return controls->input(elapsedSeconds);
    rested += elapsedSeconds;
    UpdateInput released;
    released.seconds = elapsedSeconds;
    return released;
}

bool DemoSource::wantsNewGame() const
{
    return player->isFinished() && rested >= kDemoRackPause;
}

void DemoSource::startNewGame(const GameManager&)
{
    ++seed;
    player = std::make_unique<Bot>(seed, limits, Planning::Background);
    rested = 0.0f;
}

void DemoSource::noteLength(float seconds)
{
    recentLengths[nextLength] = seconds;
    nextLength = (nextLength + 1) % kRecentLengths;
    lengthsKept = std::min(lengthsKept + 1, kRecentLengths);
    // The median, so that a stall now and then does not throw the predictions off.
    std::array<float, kRecentLengths> sorted = recentLengths;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(lengthsKept / 2);
    std::nth_element(sorted.begin(), middle,
                     sorted.begin() + static_cast<std::ptrdiff_t>(lengthsKept));
    player->setUpdateSeconds(*middle);
}
