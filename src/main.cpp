#include "app/CommandLine.hpp"
#include "app/DataDirectory.hpp"
#include "app/PlayOptions.hpp"
#include "app/Session.hpp"
#include "app/Usage.hpp"
#include "app/WindowIcon.hpp"
#include "game/GameManager.hpp"
#include "menu/FrontDoor.hpp"
#include "net/NetOpening.hpp"
#include "sound/SoundPlayer.hpp"
#include "sound/SoundSeed.hpp"

#ifdef VELMORA_PROBE_X11_DISPLAY
#include "app/DisplayConnection.hpp"
#endif

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    // Command line and files: everything that cannot be played is settled before anything is
    // printed.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const std::optional<int> exitCode = answerWithoutPlaying(commandLine))
        return *exitCode;
    std::uint32_t soundSeed = 0;
    std::string seedError;
    if (!sessionSoundSeed(soundSeed, seedError))
    {
        std::cerr << seedError << std::endl;
        return kExitUsage;
    }
    std::optional<PlayOptions> options = openPlayFiles(commandLine);
    if (!options)
        return kExitUsage;
    std::error_code noWorkingDirectory;
    const std::string dataDirectory =
        findDataDirectory(std::filesystem::current_path(noWorkingDirectory),
                          runningExecutable(argv[0]), VELMORA_DATA_FROM_EXECUTABLE);

    std::cout << "begin program" << std::endl;

#ifdef VELMORA_PROBE_X11_DISPLAY
    const DisplayConnection display;
    if (!display.isOpen())
    {
        std::cout << "No display could be opened: DISPLAY must name a running X server"
                  << std::endl;
        return 1;
    }
#endif

    // A network match listens or starts connecting before the window opens, so that a port
    // that cannot be used is said at once.
    if (const std::optional<NetSettings> wanted = networkSettings(commandLine))
    {
        options->network = openNetwork(*wanted, dataDirectory);
        if (!options->network)
            return kExitCannotListen;
    }

    // Sound starts on a thread of its own and never holds the window up; muted, it opens no
    // audio device at all.
    SoundPlayer sound(dataDirectory, commandLine.mute, soundSeed);
    sf::RenderWindow window(
        sf::VideoMode(GameManager::kWindowWidth, GameManager::kWindowHeight, 32), "Velmora",
        sf::Style::Default, sf::ContextSettings());
    setWindowIcon(window, dataDirectory + "icon.png");

    const Session::GameMaker newGame = [&dataDirectory, &sound]()
    {
        auto made = std::make_unique<GameManager>(dataDirectory);
        made->attachSound(sound.sink());
        return made;
    };
    // The menu starts each mode from a command line of its own, which takes main's --no-wait.
    if (commandLine.menu)
        return FrontDoor(window, dataDirectory, newGame,
                         commandLine.noWait ? std::vector<std::string>{"--no-wait"}
                                            : std::vector<std::string>{})
            .run();

    const AimAids aimAids = options->aimAids;
    Session session(
        window, newGame,
        [&options](const GameManager& game, const InputState& keys)
        { return makeControlSource(std::move(*options), game, keys); },
        waitsForUpdates(commandLine) ? Pacing::WaitForUpdates : Pacing::Spin);
    session.setAimAids(aimAids);
    // A recording that lost updates is a failure of the run, though play went on; so is a
    // network side whose match never began.
    if (!session.run())
        return kExitRecordingIncomplete;
    return session.source().matchNeverBegan() ? kExitNoMatch : 0;
}
