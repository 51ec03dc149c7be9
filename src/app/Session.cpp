#include "app/Session.hpp"

#include "app/Letterbox.hpp"
#include "app/UpdateWait.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <optional>
#include <string>
#include <utility>

Session::Session(sf::RenderWindow& window, GameMaker newGame, const SourceMaker& makeSource,
                 Pacing pacing)
    : window(window), newGame(std::move(newGame)), game(makeGame()),
      source(makeSource(*game, keys)), pacing(pacing)
{
}

Session::~Session() = default;

bool Session::run()
{
    while (window.isOpen())
        runOnce();
    return source->finish();
}

std::optional<UpdateInput> Session::runOnce()
{
    // Each pass: the wait (when the session waits), events, derived input, paced update (and a
    // new rack), render.
    if (pacing == Pacing::WaitForUpdates)
        sleepUntilDue(sinceUpdate, source->dueAfter());
    handleEvents();
    letGoOfKeysThatDoNotAct();
    const std::optional<UpdateInput> played = updateIfDue();
    rackIfAsked();
    draw();
    return played;
}

void Session::handleEvents()
{
    sf::Event event;
    while (window.pollEvent(event))
    {
        if (event.type == sf::Event::Closed)
            window.close();
        else if (event.type == sf::Event::Resized)
            fitToWindow(*game);
        else if (event.type == sf::Event::KeyPressed)
        {
            if (keys.press(event.key.code))
                game->debugDrawEnabled = !game->debugDrawEnabled;
            else if (event.key.code == sf::Keyboard::Enter)
                source->askForNewGame();
        }
        else if (event.type == sf::Event::KeyReleased)
            keys.release(event.key.code);
        else if (event.type == sf::Event::LostFocus)
            keys.releaseAll();
    }
}

void Session::letGoOfKeysThatDoNotAct()
{
    // The source says when: not during the bot's visit, nor after a match's shot.
    if (!source->takesKeys())
        keys.letGoUntilReleased();
}

std::optional<UpdateInput> Session::updateIfDue()
{
    const std::optional<UpdateInput> played =
        playDueUpdate(*source, *game, sinceUpdate.getElapsedTime().asSeconds());
    if (played)
        sinceUpdate.restart();
    return played;
}

void Session::rackIfAsked()
{
    if (!source->wantsNewGame())
        return;
    const bool overlay = game->debugDrawEnabled;
    game.reset();
    game = makeGame();
    game->debugDrawEnabled = overlay;
    source->startNewGame(*game);
    sinceUpdate.restart();
}

void Session::draw()
{
    if (const std::optional<std::string> line = source->statusLine())
        game->setStatusLine(*line);
    window.clear(sf::Color(255, 255, 255, 255));
    window.draw(*game, sf::RenderStates::Default);
    window.display();
}

std::unique_ptr<GameManager> Session::makeGame()
{
    std::unique_ptr<GameManager> made = newGame();
    fitToWindow(*made);
    return made;
}

void Session::fitToWindow(GameManager& fitted) const
{
    fitted.setViewport(letterboxViewport(window.getSize(), fitted.viewSize()));
}
