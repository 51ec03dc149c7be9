// Measures the game's sounds and checks them, as an audio engineer would, and prints the
// results as Markdown tables (the README's and assets/README.md's come from here).
//
//     velmora-sound-check [--files] [--capture] [--volume] [--seed N]
//
// --files measures every file under assets/sounds (see assets/README.md for the definitions)
// and needs nothing else. --capture plays a scripted session with the real sound player into
// OpenAL Soft's wave writer (its limiter off) and measures that: peak, silence at rest, pan,
// and the time from a request to its mix; it runs in real time, about 15 s. --volume tabulates
// the volume the game gives each impact speed and the impacts of a game played by the bot; it
// checks nothing. The last two need a display (xvfb-run -a). Without any of the three it does
// all three. --seed fixes the sounds' variation (1 by default). Run it from the repository root.
// Exits with 1 when a check fails, 2 for a wrong command line.

#include "measure/soundcheck/BreakCapture.hpp"
#include "measure/soundcheck/Checks.hpp"
#include "measure/soundcheck/FileReport.hpp"
#include "measure/soundcheck/ImpactLoudness.hpp"
#include "sound/SoundSeed.hpp"

#include <SFML/Window/Context.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    bool files = false;
    bool capture = false;
    bool volume = false;
    std::uint32_t seed = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--files")
            files = true;
        else if (argument == "--capture")
            capture = true;
        else if (argument == "--volume")
            volume = true;
        else if (argument == "--seed" && i + 1 < argc && parseSoundSeed(argv[i + 1], seed))
            ++i;
        else
        {
            std::cerr << "Unknown or incomplete argument: " << argument
                      << "\nUsage: velmora-sound-check [--files] [--capture] [--volume] "
                         "[--seed N]\n";
            return 2;
        }
    }
    if (!files && !capture && !volume)
        files = capture = volume = true;

    Checks checks;
    if (files)
    {
        std::cout << "## The sound files\n\n";
        reportFiles("assets/sounds", std::cout, checks);
    }
    // The game's textures need a context; holding one keeps the display open throughout.
    std::optional<sf::Context> context;
    if (capture || volume)
        context.emplace();
    if (capture)
    {
        std::cout << "## A captured session\n\n";
        captureBreak(seed, std::cout, checks);
    }
    if (volume)
    {
        std::cout << "## Impact volume\n\n";
        reportImpactLoudness(std::cout);
    }
    std::cout << "## Checks\n\n```text\n";
    checks.print(std::cout);
    std::cout << "```\n";
    return checks.allHeld() ? 0 : 1;
}
