#include "app/Session.hpp"

#include "app/Letterbox.hpp"
#include "app/UpdateWait.hpp"
#include "game/GameManager.hpp"
#include "game/TableState.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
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
    std::optional<UpdateInput> played = updateIfDue();
    rackIfAsked();
    // A source catching up with play that went on elsewhere gives many updates at once: they are
    // played in this pass for up to a frame's time, so that the window still answers.
    const sf::Clock catchingUp;
    while (source->isCatchingUp() && catchingUp.getElapsedTime().asSeconds() < kUpdateInterval)
    {
        if (const std::optional<UpdateInput> more = updateIfDue())
            played = more;
        rackIfAsked();
    }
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
    if (const std::optional<SavedTable> saved = source->tableToRebuild())
    {
        rebuild(*saved);
        return;
    }
    if (!source->wantsNewGame())
        return;
    const bool overlay = game->debugDrawEnabled;
    game.reset();
    game = makeGame();
    game->debugDrawEnabled = overlay;
    source->startNewGame(*game);
    sinceUpdate.restart();
}

void Session::rebuild(const SavedTable& saved)
{
    const bool overlay = game->debugDrawEnabled;
    game.reset();
    game = makeGame();
    // The source checked the saved table before it offered it, so it goes on whole.
    const std::string wrong = restoreTable(*game, saved.table);
    if (!wrong.empty())
        std::cerr << "velmora: cannot rebuild the table: " << wrong << std::endl;
    game->debugDrawEnabled = overlay;
    source->rebuilt(*game, saved);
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
