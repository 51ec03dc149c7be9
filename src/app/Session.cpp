/*
 * Drives play in one window. Each pass turns window events into held keys and pointer state, drops
 * what may not act at that moment, lets the table play what is due and draws the result. The
 * control sources are built around the same held keys, so letting go of keys and setting the
 * pointer's turn must both come before table.pass(). Once a pause is asked for, a pass only
 * handles events and draws, until resume() clears the request and restarts the table's clock.
 */
#include "app/Session.hpp"

#include "app/Letterbox.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Clipboard.hpp>
#include <SFML/Window/Event.hpp>
#include <box2d/b2_fixture.h>

#include <optional>
#include <string>
#include <utility>

// The table's makers call makeGame(), which uses window and newGame, and hand keys to the sources.
// All three members are declared before table and so are initialised first; declaring table above
// them would let the makers reach members that are not yet constructed.
Session::Session(sf::RenderWindow& window, GameMaker newGame, const SourceMaker& makeSource,
                 Pacing pacing)
    : window(window), newGame(std::move(newGame)),
      table([this] { return makeGame(); },
            [this, &makeSource](const GameManager& game) { return makeSource(game, keys); }),
      pacing(pacing)
{
}

Session::~Session() = default;

bool Session::run()
{
    // The pass in which the window closes still runs to its end; the sources are finished only
    // after it.
    while (window.isOpen())
        runOnce();
    return table.source().finish();
}

std::optional<UpdateInput> Session::runOnce()
{
    // Each pass: the wait (when the session waits), events, derived input, the table's play,
    // render.
    if (pacing == Pacing::WaitForUpdates)
        table.waitUntilDue();
    handleEvents();
    if (pauseWanted)
    {
        // Keys and buttons held into the pause are not held after it: their releases are the
        // pause's.
        keys.releaseAll();
        pointer.stopAiming();
        pointer.releaseCharge();
        draw();
        return std::nullopt;
    }
    letGoOfKeysThatDoNotAct();
    // The mouse's turn of the aim is worked out from the aim as it stands before the update.
    keys.setPointer(pointer.turn(table.game().whiteBall().getAimAngle()), pointer.charging());
    const std::optional<UpdateInput> played = table.pass();
    if (played)
        pointer.played();
    // The turn was worked out from the aim before this pass. Clearing it keeps it from being
    // applied again to a later aim, while a held charge still counts.
    keys.setPointer(0.0f, pointer.charging());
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
            fitToWindow(table.game());
        else if (event.type == sf::Event::KeyPressed)
        {
            // Every press of Tab flips the overlay, the keyboard's repeats included.
            if (event.key.code == sf::Keyboard::Tab)
                table.game().debugDrawEnabled = !table.game().debugDrawEnabled;
            else if (event.key.code == sf::Keyboard::Enter)
                table.source().askForNewGame();
            else if (event.key.code == sf::Keyboard::C && event.key.control &&
                     !table.source().textToCopy().empty())
                sf::Clipboard::setString(table.source().textToCopy());
            else if (escapePauses && event.key.code == sf::Keyboard::Escape)
            {
                // The events after it are the pause's.
                pauseWanted = true;
                return;
            }
            else
                keys.press(event.key.code);
        }
        else if (event.type == sf::Event::KeyReleased)
            keys.release(event.key.code);
        else if (event.type == sf::Event::LostFocus)
        {
            // Releases made while another window has the focus do not arrive here, so whatever is
            // held now would otherwise stay held.
            keys.releaseAll();
            pointer.stopAiming();
            pointer.releaseCharge();
        }
        else
            handlePointer(event);
    }
}

void Session::handlePointer(const sf::Event& event)
{
    // A release always counts, so that no button stays held; the rest only while the mouse aims.
    if (event.type == sf::Event::MouseButtonReleased)
    {
        if (event.mouseButton.button == sf::Mouse::Left)
            pointer.releaseAim();
        else if (event.mouseButton.button == sf::Mouse::Right)
            pointer.releaseCharge();
        return;
    }
    if (!aids.finer || !aids.mouse || !aimsNow())
        return;
    const GameManager& game = table.game();
    const b2Vec2 cueBall = game.whiteBall().body->GetPosition();
    const float aim = game.whiteBall().getAimAngle();
    // Pixels are mapped through the game's own view, letterbox included, so that the point can be
    // compared with the cue ball's body position.
    const auto worldPoint = [&](int x, int y)
    {
        const sf::Vector2f point = window.mapPixelToCoords({x, y}, game.view());
        return b2Vec2(point.x, point.y);
    };
    if (event.type == sf::Event::MouseButtonPressed)
    {
        // A left press aims only from within the table's bounds, while a right press charges from
        // anywhere in the window.
        const b2Vec2 point = worldPoint(event.mouseButton.x, event.mouseButton.y);
        if (event.mouseButton.button == sf::Mouse::Left &&
            game.table().getGlobalBounds().contains(point.x, point.y))
            pointer.pressAim(point, cueBall, aim, keys.isFine());
        else if (event.mouseButton.button == sf::Mouse::Right)
            pointer.pressCharge();
    }
    else if (event.type == sf::Event::MouseMoved)
        pointer.moveTo(worldPoint(event.mouseMove.x, event.mouseMove.y), cueBall, aim,
                       keys.isFine());
    else if (event.type == sf::Event::MouseWheelScrolled &&
             event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel)
        pointer.turnWheel(event.mouseWheelScroll.delta, aim);
}

bool Session::aimsNow() const
{
    return table.source().takesKeys() && table.game().whiteBall().isAtRest();
}

// Turning the mouse off also drops what it holds, because handlePointer() then ignores its moves
// and a turn already begun could not be carried on.
void Session::setAimAids(AimAids given)
{
    aids = given;
    keys.setFinerAims(aids.finer);
    if (!aids.finer || !aids.mouse)
        pointer.letGo();
}

void Session::letGoOfKeysThatDoNotAct()
{
    // The source says when: not during the bot's visit, nor after a match's shot.
    if (!table.source().takesKeys())
    {
        // A key held into the other side's visit has to be released before it acts again, so it
        // cannot take effect the moment the turn comes back.
        keys.letGoUntilReleased();
        pointer.letGo();
    }
    else if (!table.game().whiteBall().isAtRest())
        pointer.stopAiming();
}

void Session::resume()
{
    pauseWanted = false;
    table.restartClock();
}

void Session::draw()
{
    drawTable();
    window.display();
}

void Session::drawTable()
{
    // A source that gives no line leaves the game's previous one standing; to clear it, the source
    // has to give an empty string.
    GameManager& game = table.game();
    if (const std::optional<std::string> line = table.source().statusLine())
        game.setStatusLine(*line);
    window.clear(sf::Color(255, 255, 255, 255));
    // The guide stands in for the aim line while this window's player aims.
    const bool guided = aids.finer && aids.guide && aimsNow();
    // Set on every frame, both ways, so that the plain aim line comes back as soon as the guide
    // stops being drawn.
    game.aimLineShown = !guided;
    window.draw(game, sf::RenderStates::Default);
    if (guided)
    {
        // The cast starts from the live physics body and is as long as the game's own aim ray; the
        // ball's radius comes from its first fixture.
        const b2Body& cueBall = *game.whiteBall().body;
        guide.show(castCueBall(*game.world(), cueBall, game.whiteBall().getAimAngle(),
                               game.aimRay().length),
                   cueBall.GetPosition(), cueBall.GetFixtureList()->GetShape()->m_radius);
        window.draw(guide, sf::RenderStates::Default);
    }
}

std::unique_ptr<GameManager> Session::makeGame()
{
    // The view belongs to the game and not to the window, so each fresh game must be fitted before
    // it is drawn, even when the window's size has not changed.
    std::unique_ptr<GameManager> made = newGame();
    fitToWindow(*made);
    return made;
}

void Session::fitToWindow(GameManager& fitted) const
{
    fitted.setViewport(letterboxViewport(window.getSize(), fitted.viewSize()));
}
