// The game's frame against its floor, the cheapest frame that fills the same target with a
// picture, side by side in one run; where a frame's time goes, layer by layer; and what the
// objects' plain-shape copies cost when the scene is submitted.

#include "BenchSupport.hpp"
#include "GlCallCounter.hpp"
#include "PairedRatio.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using bench::Clock;
using bench::reportRatio;
using bench::secondsSince;

constexpr unsigned kTargetWidth = 1200;
constexpr unsigned kTargetHeight = 900;

/// Waits until the driver has finished every pixel of the target: llvmpipe rasterises lazily,
/// so without this a frame's pixels would be paid for by whatever came next.
void finish(sf::RenderTexture& target)
{
    if (target.setActive(true))
        glFinish();
}

/// Draw calls the frame should make, worked out from the scene: one per shape, two for a
/// spinner (its arms), one per non-empty text and one per array of the overlay.
long drawCallsOfScene(const GameManager& game)
{
    long calls = 1; // the table
    for (const PhysicalObject* object : game.physicalObjects())
        calls += dynamic_cast<const Spinner*>(object) != nullptr ? 2 : 1;
    calls += static_cast<long>(game.masks().size() + game.blocks().size());
    for (const DynamicPolygon& ball : game.balls())
        calls += ball.pocketed ? 0 : 1;
    calls += game.whiteBall().isAtRest() ? 1 : 0;
    calls += 2; // the charge bar's two pictures
    calls += game.hud().scoreText().getString().isEmpty() ? 0 : 1;
    calls += game.hud().helpText().getString().isEmpty() ? 0 : 1;
    if (game.debugDrawEnabled)
        calls += static_cast<long>(game.debugDraw.drawer.arrays.size());
    return calls;
}

/// The target, the picture and the quad of the frame floor, made once per benchmark.
class FrameFloor
{
public:
    bool create()
    {
        if (!target.create(kTargetWidth, kTargetHeight) ||
            !picture.loadFromFile("assets/spritesheet.png"))
            return false;
        quad.setTexture(picture, true);
        quad.setScale(static_cast<float>(kTargetWidth) / picture.getSize().x,
                      static_cast<float>(kTargetHeight) / picture.getSize().y);
        return true;
    }

    /// One floor frame: clear white, the quad over the whole target, display, finish.
    double drawFrame()
    {
        const Clock::time_point start = Clock::now();
        target.setView(target.getDefaultView());
        target.clear(sf::Color::White);
        target.draw(quad);
        target.display();
        finish(target);
        return secondsSince(start);
    }

    sf::RenderTexture target;

private:
    sf::Texture picture;
    sf::Sprite quad;
};

// One frame of the game at rest (after one update, so the score shows) into a 1200 x 900
// render texture, cleared white and displayed, with the GPU work finished, against the floor:
// the same clear, one 1024 x 1024 texture stretched over the whole target, display and finish.
// Frames alternate, floor then game, on the same target.
void BM_Frame(benchmark::State& state)
{
    auto game = bench::quietGame();
    game->debugDrawEnabled = state.range(0) != 0;
    {
        const QuietConsole quiet;
        bench::tick(*game, false);
    }
    FrameFloor floor;
    if (!floor.create())
    {
        state.SkipWithError("no render texture or sprite sheet");
        return;
    }
    sf::RenderTexture& target = floor.target;

    std::vector<double> gameSeconds;
    std::vector<double> floorSeconds;
    bench::GlCallCounts gameCalls;
    long sceneCalls = 0;
    for (auto _ : state)
    {
        floorSeconds.push_back(floor.drawFrame());

        bench::resetGlCallCounts();
        const Clock::time_point start = Clock::now();
        target.clear(sf::Color::White);
        target.draw(*game);
        target.display();
        finish(target);
        const double seconds = secondsSince(start);
        gameCalls = bench::glCallCounts();
        sceneCalls = drawCallsOfScene(*game);
        gameSeconds.push_back(seconds);
        state.SetIterationTime(seconds);

        // The update that follows a frame empties the overlay; keep it from piling up.
        if (game->debugDrawEnabled)
            game->debugDraw.clear();
    }
    reportRatio(state, gameSeconds, floorSeconds);
    state.counters["draws"] = static_cast<double>(gameCalls.drawArrays);
    state.counters["draws_scene"] = static_cast<double>(sceneCalls);
    state.counters["binds"] = static_cast<double>(gameCalls.bindTexture);
    state.counters["matrices"] = static_cast<double>(gameCalls.loadMatrix);
}
BENCHMARK(BM_Frame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("overlay")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

/// Draws the first `layers` layers of the game's frame, in the game's own order and states.
void drawLayers(const GameManager& game, sf::RenderTarget& target, int layers)
{
    target.setView(game.view());
    if (layers > 0)
        target.draw(game.table(), sf::RenderStates::Default);
    if (layers > 1)
    {
        for (const PhysicalObject* object : game.physicalObjects())
            object->draw(target, sf::RenderStates::Default);
    }
    if (layers > 2)
    {
        for (const sf::RectangleShape& mask : game.masks())
            target.draw(mask, sf::RenderStates::Default);
    }
    if (layers > 3)
    {
        for (const Block& block : game.blocks())
            target.draw(block, sf::RenderStates::Default);
    }
    if (layers > 4)
    {
        for (const DynamicPolygon& ball : game.balls())
        {
            if (!ball.pocketed)
                ball.draw(target, sf::RenderStates::Default);
        }
    }
    if (layers > 5)
    {
        if (game.whiteBall().isAtRest())
            target.draw(game.aimRay(), sf::RenderStates::Default);
        target.draw(game.hud().chargeBarBackground(), sf::RenderStates::Default);
        target.draw(game.hud().chargeBar(), sf::RenderStates::Default);
    }
    if (layers > 6)
    {
        target.draw(game.hud().scoreText(), sf::RenderStates::Default);
        target.draw(game.hud().helpText(), sf::RenderStates::Default);
    }
}

// Where a frame's time goes: the frame drawn up to a layer (0 clear only, 1 table, 2 objects,
// 3 masks, 4 walls, 5 balls, 6 aim line and charge bar, 7 texts, which is the whole frame
// without the overlay), each against the floor in the same run.
void BM_FrameLayers(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    auto game = bench::quietGame();
    {
        const QuietConsole quiet;
        bench::tick(*game, false);
    }
    FrameFloor floor;
    if (!floor.create())
    {
        state.SkipWithError("no render texture or sprite sheet");
        return;
    }
    sf::RenderTexture& target = floor.target;

    std::vector<double> gameSeconds;
    std::vector<double> floorSeconds;
    for (auto _ : state)
    {
        floorSeconds.push_back(floor.drawFrame());
        const Clock::time_point start = Clock::now();
        target.clear(sf::Color::White);
        drawLayers(*game, target, layers);
        target.display();
        finish(target);
        const double seconds = secondsSince(start);
        gameSeconds.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    reportRatio(state, gameSeconds, floorSeconds);
}
BENCHMARK(BM_FrameLayers)
    ->DenseRange(0, 7)
    ->ArgName("layers")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

// The CPU side of drawing the scene objects and balls: as the game does it, each object making
// a plain-shape copy of itself on every draw, against drawing plain copies made once beforehand
// (the same picture, as a cache of the copies would draw it). The GPU work is finished outside
// the timed part.
void BM_Part_ObjectDraws(benchmark::State& state)
{
    const bool copies = state.range(0) != 0;
    auto game = bench::quietGame();
    {
        const QuietConsole quiet;
        bench::tick(*game, false);
    }
    sf::RenderTexture target;
    if (!target.create(kTargetWidth, kTargetHeight))
    {
        state.SkipWithError("no render texture");
        return;
    }
    target.setView(game->view());
    std::vector<sf::RectangleShape> rectangles;
    std::vector<sf::CircleShape> circles;
    rectangles.reserve(32);
    circles.reserve(32);
    std::vector<const sf::Drawable*> plainShapes;
    for (const PhysicalObject* object : game->physicalObjects())
    {
        if (const auto* spinner = dynamic_cast<const Spinner*>(object))
        {
            rectangles.emplace_back(*spinner);
            plainShapes.push_back(&rectangles.back());
            plainShapes.push_back(&spinner->secondArm);
        }
        else if (const auto* polygon = dynamic_cast<const DynamicPolygon*>(object))
        {
            circles.emplace_back(*polygon);
            plainShapes.push_back(&circles.back());
        }
        else if (const auto* sensor = dynamic_cast<const Sensor*>(object))
        {
            rectangles.emplace_back(*sensor);
            plainShapes.push_back(&rectangles.back());
        }
        else
        {
            rectangles.emplace_back(*dynamic_cast<const Slider*>(object));
            plainShapes.push_back(&rectangles.back());
        }
    }
    for (const DynamicPolygon& ball : game->balls())
    {
        circles.emplace_back(ball);
        plainShapes.push_back(&circles.back());
    }

    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        if (copies)
        {
            for (const PhysicalObject* object : game->physicalObjects())
                object->draw(target, sf::RenderStates::Default);
            for (const DynamicPolygon& ball : game->balls())
                ball.draw(target, sf::RenderStates::Default);
        }
        else
        {
            for (const sf::Drawable* shape : plainShapes)
                target.draw(*shape, sf::RenderStates::Default);
        }
        state.SetIterationTime(secondsSince(start));
        target.display();
        finish(target);
    }
}
BENCHMARK(BM_Part_ObjectDraws)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("copies")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
} // namespace
