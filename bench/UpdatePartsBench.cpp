// The pieces of an update that are the game's own work rather than the world step, each alone,
// so that the difference between an update and its step can be laid out. Where the game once
// did a piece another way, or could do it another way, that way is measured beside it.

#include "BenchSupport.hpp"
#include "game/TableLayout.hpp"

#include <benchmark/benchmark.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <string>

namespace
{
/// The alternative to the aim ray's cast over every fixture: the world's ray cast, which walks
/// the broad-phase tree and visits only fixtures whose boxes the segment crosses. It gives the
/// same fraction; it is measured here to show whether it would be cheaper on this table.
class NearestHit : public b2RayCastCallback
{
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&,
                        float hitFraction) override
    {
        if (fixture->IsSensor())
            return -1.0f;
        if (hitFraction < fraction)
            fraction = hitFraction;
        return fraction;
    }

    float fraction = 1.0f;
};

/// Aims tried by the ray benchmarks: along +x only (the break), or 72 directions all round.
int aimCount(const benchmark::State& state)
{
    return state.range(0) == 0 ? 1 : 72;
}

float aimAngle(int index, int count)
{
    return 6.2831853f * static_cast<float>(index) / static_cast<float>(count);
}

/// A settled table: the rack asleep, the mechanisms running.
std::unique_ptr<GameManager> settledGame()
{
    auto game = bench::quietGame();
    const QuietConsole quiet;
    for (int i = 0; i < 300; ++i)
        bench::tick(*game, false);
    return game;
}

// The game's aim ray (every fixture cast in turn) against the world's tree cast, per ray, from
// the cue ball's resting place.
void BM_Part_RayUpdate(benchmark::State& state)
{
    auto game = settledGame();
    const sf::Vector2f start = game->whiteBall().getPosition();
    const int count = aimCount(state);
    // A copy casts against the same world.
    Ray ray = game->aimRay();
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            ray.setAngle(aimAngle(i, count));
            ray.update(start);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Part_RayUpdate)->Arg(0)->Arg(1)->ArgName("all_round");

void BM_Part_RayThroughTree(benchmark::State& state)
{
    auto game = settledGame();
    const sf::Vector2f start = game->whiteBall().getPosition();
    const int count = aimCount(state);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            const float angle = aimAngle(i, count);
            const b2Vec2 p1(start.x, start.y);
            const b2Vec2 p2(start.x + 10.0f * std::cos(angle), start.y + 10.0f * std::sin(angle));
            NearestHit nearest;
            game->world()->RayCast(&nearest, p1, p2);
            benchmark::DoNotOptimize(nearest.fraction);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Part_RayThroughTree)->Arg(0)->Arg(1)->ArgName("all_round");

/// The score as the update used to write it: a new string, converted, on every update.
void BM_Part_ScoreTextRewritten(benchmark::State& state)
{
    auto game = settledGame();
    sf::Text score = game->hud().scoreText();
    for (auto _ : state)
    {
        score.setString("Balls pocketed: " + std::to_string(game->pocketedCount()) + "/" +
                        std::to_string(game->balls().size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Part_ScoreTextRewritten);

/// The charge bar as chargeShot used to set it: both setters, each rebuilding the bar's vertices,
/// on every update, whether or not the charge had changed.
void BM_Part_ChargeBarRewritten(benchmark::State& state)
{
    auto game = settledGame();
    sf::RectangleShape bar = game->hud().chargeBar();
    const sf::IntRect& cell = layout::kChargeBarCell;
    for (auto _ : state)
    {
        bar.setSize(
            sf::Vector2f(game->charge() * layout::kChargeBarSize.x, layout::kChargeBarSize.y));
        bar.setTextureRect(sf::IntRect(
            cell.left, cell.top,
            static_cast<int>(std::ceil(game->charge() * static_cast<float>(cell.width))),
            cell.height));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Part_ChargeBarRewritten);

void BM_Part_ChargeShotAtRest(benchmark::State& state)
{
    auto game = settledGame();
    for (auto _ : state)
    {
        game->chargeShot(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Part_ChargeShotAtRest);

void BM_Part_ObjectUpdates(benchmark::State& state)
{
    auto game = settledGame();
    for (auto _ : state)
    {
        for (DynamicPolygon& ball : game->balls())
        {
            if (!ball.pocketed)
                ball.update();
        }
        for (PhysicalObject* object : game->physicalObjects())
            object->update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Part_ObjectUpdates);

/// What one reading of the clock costs; every timed section in these benchmarks pays two.
void BM_Part_ClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::Clock::now());
}
BENCHMARK(BM_Part_ClockRead);
} // namespace
