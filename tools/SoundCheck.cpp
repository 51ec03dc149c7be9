// Measures the game's sounds and checks them, as an audio engineer would, and prints the
// results as Markdown tables (the README's and assets/README.md's come from here).
//
//     velmora-sound-check [--files | --capture] [--seed N]
//
// --files measures every file under assets/sounds (see assets/README.md for the definitions)
// and needs nothing else. --capture plays a scripted session with the real sound player into
// OpenAL Soft's wave writer (its limiter off) and measures that: peak, silence at rest, pan,
// and the time from a request to its mix; it also tabulates the volume the game gives each
// impact speed and the impacts of a seeded game. The capture needs a display (xvfb-run -a) and
// runs in real time, about 15 s. Without either option it does both. --seed fixes the sounds'
// variation (1 by default). Run it from the repository root. Exits with 1 when a check fails,
// 2 for a wrong command line.

#include "sound/SoundSeed.hpp"
#include "soundcheck/BreakCapture.hpp"
#include "soundcheck/Checks.hpp"
#include "soundcheck/FileReport.hpp"
#include "soundcheck/ImpactLoudness.hpp"

#include <SFML/Window/Context.hpp>

#include <cstdint>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    bool files = true;
    bool capture = true;
    std::uint32_t seed = 1;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--files")
            capture = false;
        else if (argument == "--capture")
            files = false;
        else if (argument == "--seed" && i + 1 < argc && parseSoundSeed(argv[i + 1], seed))
            ++i;
        else
        {
            std::cerr << "Unknown or incomplete argument: " << argument
                      << "\nUsage: velmora-sound-check [--files | --capture] [--seed N]\n";
            return 2;
        }
    }

    Checks checks;
    if (files)
    {
        std::cout << "## The sound files\n\n";
        reportFiles("assets/sounds", std::cout, checks);
    }
    if (capture)
    {
        // The game's textures need a context; holding one keeps the display open throughout.
        const sf::Context context;
        std::cout << "## A captured session\n\n";
        captureBreak(seed, std::cout, checks);
        std::cout << "## Impact volume\n\n";
        reportImpactLoudness(std::cout);
    }
    std::cout << "## Checks\n\n```text\n";
    checks.print(std::cout);
    std::cout << "```\n";
    return checks.allHeld() ? 0 : 1;
}
