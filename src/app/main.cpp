#include "app/DisplayConnection.hpp"
#include "app/InputState.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>

int main()
{
    std::cout << "begin program" << std::endl;

    const DisplayConnection display;
    if (!display.isOpen())
    {
        std::cout << "No display could be opened: DISPLAY must name a running X server"
                  << std::endl;
        return 1;
    }

    sf::RenderWindow window(sf::VideoMode(1200, 900, 32), "Velmora", sf::Style::Default,
                            sf::ContextSettings());
    GameManager game;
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
