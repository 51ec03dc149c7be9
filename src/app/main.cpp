#include "app/CommandLine.hpp"
#include "app/DataDirectory.hpp"
#include "app/PlayOptions.hpp"
#include "app/Session.hpp"
#include "app/WindowIcon.hpp"
#include "common/Version.hpp"
#include "game/GameManager.hpp"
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

namespace
{
/// Answers a command line that asks for no game: the help, the version or a refusal, printed.
/// Returns the exit code, or nothing when the game is to be played.
std::optional<int> answerWithoutPlaying(const CommandLine& commandLine)
{
    switch (commandLine.action)
    {
    case CommandLine::Action::ShowHelp:
        std::cout << usage() << std::flush;
        return 0;
    case CommandLine::Action::ShowVersion:
        std::cout << versionLine() << std::endl;
        return 0;
    case CommandLine::Action::Refuse:
        std::cerr << commandLine.error << '\n' << usage() << std::flush;
        return kExitUsage;
    case CommandLine::Action::Play:
        break;
    }
    return std::nullopt;
}

/// The seed of the sounds' random variation: a fresh one each session, unless the environment
/// fixes it. Nothing, after saying why on standard error, when its value is wrong.
std::optional<std::uint32_t> soundSeedOrError()
{
    std::uint32_t seed = 0;
    std::string error;
    if (sessionSoundSeed(seed, error))
        return seed;
    std::cerr << error << std::endl;
    return std::nullopt;
}
} // namespace

int main(int argc, char** argv)
{
    // Command line and files: everything that cannot be played is settled before anything is
    // printed.
    const CommandLine commandLine = parseCommandLine(argc, argv);
    if (const std::optional<int> exitCode = answerWithoutPlaying(commandLine))
        return *exitCode;
    const std::optional<std::uint32_t> soundSeed = soundSeedOrError();
    if (!soundSeed)
        return kExitUsage;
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
            return 1;
    }

    // Sound starts on a thread of its own and never holds the window up; muted, it opens no
    // audio device at all.
    SoundPlayer sound(dataDirectory, commandLine.mute, *soundSeed);
    sf::RenderWindow window(
        sf::VideoMode(GameManager::kWindowWidth, GameManager::kWindowHeight, 32), "Velmora",
        sf::Style::Default, sf::ContextSettings());
    setWindowIcon(window, dataDirectory + "icon.png");

    Session session(
        window,
        [&dataDirectory, &sound]()
        {
            auto made = std::make_unique<GameManager>(dataDirectory);
            made->attachSound(sound.sink());
            return made;
        },
        [&options](const GameManager& game, const InputState& keys)
        { return makeControlSource(std::move(*options), game, keys); },
        waitsForUpdates(commandLine) ? Pacing::WaitForUpdates : Pacing::Spin);
    // A recording that lost updates is a failure of the run, though play went on.
    return session.run() ? 0 : kExitRecordingIncomplete;
}
