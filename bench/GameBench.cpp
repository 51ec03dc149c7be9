#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace
{
constexpr float kStep = 1.0f / 60.0f;

/// Builds a game manager with its start-up lines kept off the benchmark's output.
std::unique_ptr<GameManager> quietGame()
{
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    auto game = std::make_unique<GameManager>();
    std::cout.rdbuf(previous);
    return game;
}

void BM_UpdateAtRest(benchmark::State& state)
{
    auto game = quietGame();
    for (auto _ : state)
    {
        game->chargeShot(false);
        game->applyControls(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f);
        game->update(kStep);
    }
}
BENCHMARK(BM_UpdateAtRest);

void BM_DrawFrame(benchmark::State& state)
{
    auto game = quietGame();
    game->debugDrawEnabled = state.range(0) != 0;
    sf::RenderTexture target;
    target.create(1200, 900);
    game->update(kStep);
    for (auto _ : state)
    {
        target.clear(sf::Color::White);
        target.draw(*game);
        target.display();
        // Keep the overlay's collected geometry from piling up between frames.
        if (game->debugDrawEnabled)
            game->debugDraw.clear();
    }
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->ArgName("overlay")->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
