#include "app/CommandLine.hpp"
#include "app/ControlSource.hpp"
#include "app/DataDirectory.hpp"
#include "app/DemoSource.hpp"
#include "app/InputState.hpp"
#include "app/KeyboardSource.hpp"
#include "app/Letterbox.hpp"
#include "app/MatchSource.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplaySource.hpp"
#include "app/ReplayWriter.hpp"
#include "app/WindowIcon.hpp"
#include "common/Printable.hpp"
#include "game/GameManager.hpp"
#include "sound/SoundPlayer.hpp"
#include "sound/SoundSeed.hpp"

#ifdef VELMORA_PROBE_X11_DISPLAY
#include "app/DisplayConnection.hpp"
#endif

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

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
    // Command line: everything that cannot be played is settled before anything is printed.
    const CommandLine commandLine = parseCommandLine(argc, argv);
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

    // The sounds vary at random from session to session, unless the environment fixes the seed.
    std::uint32_t soundSeed = 0;
    std::string soundSeedError;
    if (!sessionSoundSeed(soundSeed, soundSeedError))
    {
        std::cerr << soundSeedError << std::endl;
        return kExitUsage;
    }

    // Files named on the command line: a recording to play back is read and checked in full,
    // and the file to record into is opened, before anything is shown. Recording into the
    // recording being played back would empty it, under any of its names.
    std::error_code notTheSame;
    if (!commandLine.replayPath.empty() && !commandLine.recordPath.empty() &&
        std::filesystem::equivalent(commandLine.replayPath, commandLine.recordPath, notTheSame))
    {
        std::cerr << "velmora: cannot record into " << printable(commandLine.recordPath)
                  << ": it is the replay " << printable(commandLine.replayPath) << std::endl;
        return kExitUsage;
    }
    std::vector<UpdateInput> replayed;
    std::optional<RecordedMatch> match;
    if (commandLine.match)
        match = RecordedMatch{*commandLine.match, commandLine.botLevel};
    if (!commandLine.replayPath.empty())
    {
        ReplayReading reading = readReplay(commandLine.replayPath);
        if (!reading.error.empty())
        {
            std::cerr << reading.error << std::endl;
            return kExitUsage;
        }
        if (!reading.warning.empty())
            std::cerr << reading.warning << std::endl;
        replayed = std::move(reading.updates);
        // A recording of a match is played as that match.
        match = reading.match;
    }
    std::unique_ptr<ReplayWriter> recording;
    if (!commandLine.recordPath.empty())
    {
        recording = std::make_unique<ReplayWriter>(commandLine.recordPath, replayHeader(match));
        if (!recording->isOpen())
        {
            std::cerr << recording->error() << std::endl;
            return kExitUsage;
        }
    }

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

    // Sound starts on a thread of its own and never holds the window up; muted, it opens no
    // audio device at all.
    SoundPlayer sound(dataDirectory, commandLine.mute, soundSeed);

    sf::RenderWindow window(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                            sf::ContextSettings());
    setWindowIcon(window, dataDirectory + "icon.png");

    // The game's view shows its whole area in proportion, centred, whatever the window's size;
    // the clear colour fills the rest. At the start size the view fills the window.
    const auto fitToWindow = [&window](GameManager& fitted)
    { fitted.setViewport(letterboxViewport(window.getSize(), fitted.viewSize())); };

    // Every game manager of the run is made here: the first one, and each fresh table of the
    // demo or of a new match, so whatever a game needs attached is attached to all of them alike.
    const auto newGame = [&dataDirectory, &sound, &fitToWindow]()
    {
        auto made = std::make_unique<GameManager>(dataDirectory);
        made->attachSound(sound.sink());
        fitToWindow(*made);
        return made;
    };
    std::unique_ptr<GameManager> game = newGame();

    // Where the updates come from: the keyboard, the bot, a match's sides, or a recording and
    // then the keyboard or the match; a recorder writes down whatever is played.
    InputState input;
    std::unique_ptr<ControlSource> source = std::make_unique<KeyboardSource>(input);
    MatchSource* matchPlay = nullptr;
    if (match)
    {
        MatchBots bots;
        bots.levels = {match->level, match->level};
        auto made = std::make_unique<MatchSource>(*game, match->mode, input, bots);
        matchPlay = made.get();
        source = std::move(made);
    }
    else if (commandLine.demo)
        source = std::make_unique<DemoSource>();
    if (!commandLine.replayPath.empty())
        source = std::make_unique<ReplaySource>(std::move(replayed), std::move(source));
    Recorder* recorder = nullptr;
    if (recording)
    {
        auto recordingSource = std::make_unique<Recorder>(std::move(source), std::move(recording));
        recorder = recordingSource.get();
        source = std::move(recordingSource);
    }
    sf::Clock clock;

    while (window.isOpen())
    {
        // Events: keys become held flags; Tab flips the overlay; Enter asks a finished match
        // for a new one; a new size refits the view; a close request ends the loop.
        sf::Event event;
        while (window.pollEvent(event))
        {
            if (event.type == sf::Event::Closed)
                window.close();
            else if (event.type == sf::Event::Resized)
                fitToWindow(*game);
            else if (event.type == sf::Event::KeyPressed)
            {
                if (input.press(event.key.code))
                    game->debugDrawEnabled = !game->debugDrawEnabled;
                else if (matchPlay != nullptr && event.key.code == sf::Keyboard::Enter)
                    matchPlay->askForNewMatch();
            }
            else if (event.type == sf::Event::KeyReleased)
                input.release(event.key.code);
            else if (event.type == sf::Event::LostFocus)
                input.releaseAll();
        }
        // Keys act only while the source takes them: not during the bot's visit or after a
        // match's shot, and no key held across that change acts once it is over.
        if (!source->takesKeys())
            input.letGoUntilReleased();

        // Paced update: at most once per pass, when the source has one due.
        const float elapsed = clock.getElapsedTime().asSeconds();
        if (const std::optional<UpdateInput> update = source->nextUpdate(elapsed, *game))
        {
            game->play(*update);
            if (matchPlay != nullptr)
                matchPlay->played(*game, update->seconds);
            clock.restart();
        }

        // New rack: the demo goes on with a fresh table once it has cleared this one, and a
        // match once it is over and a new one is asked for.
        if (source->wantsNewGame())
        {
            const bool overlay = game->debugDrawEnabled;
            game.reset();
            game = newGame();
            game->debugDrawEnabled = overlay;
            source->startNewGame(*game);
            clock.restart();
        }

        // Render every pass.
        if (matchPlay != nullptr)
            game->setStatusLine(matchPlay->statusLine());
        window.clear(sf::Color(255, 255, 255, 255));
        window.draw(*game, sf::RenderStates::Default);
        window.display();
    }

    // A recording that lost updates is a failure of the run, though play went on.
    if (recorder != nullptr && !recorder->finish())
        return kExitRecordingIncomplete;
    return 0;
}
