// Renders the bot playing offscreen, one frame per update of 1/60 s, and writes the frames to
// standard output as raw 1200 x 900 RGBA pixels, top row first, for tools/make-picture.sh to
// encode. Run it under a display, from the repository root:
//
//     xvfb-run -a build/tools/velmora-picture [--seed N] [--pots N] [--most-seconds S] > frames
//
// It stops a little after the N-th ball is pocketed (4 unless given), or after S seconds of play
// (90 unless given). What happened when goes to standard error.

#include "bot/Bot.hpp"
#include "game/GameManager.hpp"
#include "support/QuietConsole.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr unsigned kWidth = 1200;
constexpr unsigned kHeight = 900;
/// Updates shown after the last pot, so the picture does not end on the ball's drop.
constexpr int kTailUpdates = 75;

struct Options
{
    std::uint32_t seed = 1;
    int pots = 4;
    float mostSeconds = 90.0f;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--seed") == 0 && value >= 0)
            options.seed = static_cast<std::uint32_t>(value);
        else if (std::strcmp(argv[i], "--pots") == 0 && value > 0)
            options.pots = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--most-seconds") == 0 && value > 0)
            options.mostSeconds = static_cast<float>(value);
        else
            return false;
    }
    return argc % 2 == 1;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: velmora-picture [--seed N] [--pots N] [--most-seconds S]\n");
        return 2;
    }
    // The game's console lines must stay out of the frames.
    const QuietConsole quiet;

    sf::RenderTexture target;
    if (!target.create(kWidth, kHeight))
    {
        std::fprintf(stderr, "velmora-picture: cannot make a %u x %u render texture\n", kWidth,
                     kHeight);
        return 1;
    }
    GameManager game;
    Bot bot(options.seed);
    const long mostUpdates = static_cast<long>(options.mostSeconds / kUpdateInterval);
    long frames = 0;
    int pocketed = 0;
    int tail = -1;
    const auto drawFrame = [&]()
    {
        target.clear(sf::Color(255, 255, 255, 255));
        target.draw(game, sf::RenderStates::Default);
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        std::fwrite(image.getPixelsPtr(), 1, std::size_t{kWidth} * kHeight * 4, stdout);
        ++frames;
    };

    drawFrame();
    while (frames <= mostUpdates && tail != 0)
    {
        const std::optional<Controls> controls = bot.next(game);
        if (!controls)
            break;
        game.play(controls->input(kUpdateInterval));
        drawFrame();

        if (game.pocketedCount() != pocketed)
        {
            pocketed = game.pocketedCount();
            std::fprintf(stderr, "%6.2f s: %d pocketed after %d shots\n",
                         static_cast<double>(frames) / 60.0, pocketed, bot.report().shots);
            if (pocketed >= options.pots && tail < 0)
                tail = kTailUpdates;
        }
        if (tail > 0)
            --tail;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%ld frames of %u x %u, %.2f s at 60 per second\n", frames, kWidth,
                 kHeight, static_cast<double>(frames) / 60.0);
    return 0;
}
