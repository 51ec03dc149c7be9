#include "app/CommandLine.hpp"
#include "app/DataDirectory.hpp"
#include "app/InputState.hpp"
#include "app/WindowIcon.hpp"
#include "game/GameManager.hpp"
#include "sound/SoundPlayer.hpp"

#ifdef VELMORA_PROBE_X11_DISPLAY
#include "app/DisplayConnection.hpp"
#endif

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <filesystem>
#include <iostream>
#include <system_error>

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
    SoundPlayer sound(dataDirectory, commandLine.mute);

    sf::RenderWindow window(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                            sf::ContextSettings());
    setWindowIcon(window, dataDirectory + "icon.png");
    GameManager game(dataDirectory);
    game.attachSound(sound.sink());
    InputState input;
    sf::Clock clock;

    while (window.isOpen())
    {
        // Events: keys become held flags; Tab flips the overlay; a close request ends the loop.
        sf::Event event;
        while (window.pollEvent(event))
        {
            if (event.type == sf::Event::Closed)
                window.close();
            else if (event.type == sf::Event::KeyPressed)
            {
                if (input.press(event.key.code))
                    game.debugDrawEnabled = !game.debugDrawEnabled;
            }
            else if (event.type == sf::Event::KeyReleased)
                input.release(event.key.code);
            else if (event.type == sf::Event::LostFocus)
                input.releaseAll();
        }

        // Paced update: at most once per pass, with the whole time since the last one.
        const float elapsed = clock.getElapsedTime().asSeconds();
        if (isUpdateDue(elapsed))
        {
            game.chargeShot(input.isSpaceHeld());
            game.applyControls(input.getMove(), input.getRotation(), input.getAimDelta());
            game.update(elapsed);
            clock.restart();
        }

        // Render every pass.
        window.clear(sf::Color(255, 255, 255, 255));
        window.draw(game, sf::RenderStates::Default);
        window.display();
    }
    return 0;
}
