#pragma once

#include "app/ControlSource.hpp"
#include "bot/Bot.hpp"
#include "bot/BotPace.hpp"

#include <cstdint>
#include <memory>

/// The bot at the keys, at main's pace (see BotPace). It plans on a worker thread, so the window
/// keeps its pace while the bot thinks. Once the bot has cleared the table, or given up, the demo
/// rests for about three seconds and asks for a fresh game, which a new bot plays with the next
/// seed.
class DemoSource : public ControlSource
{
public:
    /// Each game's bot plays within `limits`.
    explicit DemoSource(std::uint32_t firstSeed = 1, BotLimits limits = {});

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;

    /// The bot playing the current game.
    const Bot& bot() const { return *player; }

private:
    std::uint32_t seed;
    BotLimits limits;
    std::unique_ptr<Bot> player;
    BotPace pace;
    /// Seconds the demo has rested since its bot finished.
    float rested = 0.0f;
};

/// What the demo waits between a finished game and the next rack, seconds.
constexpr float kDemoRackPause = 3.0f;
