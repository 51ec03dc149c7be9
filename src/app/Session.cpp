#include "app/Session.hpp"

#include "app/Letterbox.hpp"
#include "app/ReplaySource.hpp"
#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Clipboard.hpp>
#include <SFML/Window/Event.hpp>
#include <box2d/b2_fixture.h>

#include <optional>
#include <string>
#include <utility>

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
    if (storyPanel)
        storyPanel->tell(table.source().takeNews(), *seriesScore);
    if (played)
        pointer.played();
    keys.setPointer(0.0f, pointer.charging());
    draw();
    return played;
}

std::optional<UpdateInput>
Session::runOnceUnder(const std::function<void(const sf::Event&)>& takeEvent,
                      const std::function<void()>& drawOver)
{
    if (pacing == Pacing::WaitForUpdates)
        table.waitUntilDue();
    sf::Event event;
    while (window.isOpen() && window.pollEvent(event))
    {
        if (event.type == sf::Event::Closed)
            window.close();
        else
        {
            if (event.type == sf::Event::Resized)
                fitToWindow(table.game());
            takeEvent(event);
        }
    }
    if (!window.isOpen())
        return std::nullopt;
    keys.releaseAll();
    letGoOfKeysThatDoNotAct();
    const std::optional<UpdateInput> played = table.pass();
    drawTable();
    drawOver();
    window.display();
    return played;
}

void Session::handleEvents()
{
    sf::Event event;
    while (window.pollEvent(event))
    {
        if (windowEvents && windowEvents(event))
        {
            keys.releaseAll();
            fitToWindow(table.game());
        }
        else if (event.type == sf::Event::Closed)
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
            else if (!answersReplayKey(event.key.code))
                keys.press(event.key.code);
        }
        else if (event.type == sf::Event::KeyReleased)
        {
            heldReplayKeys.erase(event.key.code);
            keys.release(event.key.code);
        }
        else if (event.type == sf::Event::LostFocus)
        {
            heldReplayKeys.clear();
            keys.releaseAll();
            pointer.stopAiming();
            pointer.releaseCharge();
        }
        else
            handlePointer(event);
    }
}

bool Session::answersReplayKey(sf::Keyboard::Key key)
{
    ReplaySource* const replay = table.source().replayControls();
    if (replay == nullptr)
        return false;
    // A held key's repeats do not act again.
    const bool repeat = !heldReplayKeys.insert(key).second;
    switch (key)
    {
    case sf::Keyboard::Space:
        if (!repeat)
            replay->togglePause();
        return true;
    case sf::Keyboard::Equal:
    case sf::Keyboard::Add:
        if (!repeat)
            replay->faster();
        return true;
    case sf::Keyboard::Hyphen:
    case sf::Keyboard::Subtract:
        if (!repeat)
            replay->slower();
        return true;
    case sf::Keyboard::N:
        if (!repeat)
            replay->skipToNextVisit();
        return true;
    case sf::Keyboard::Escape:
        // Nothing is behind a replay started on the command line: Esc leaves it.
        window.close();
        return true;
    default:
        heldReplayKeys.erase(key);
        return false;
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
    const auto worldPoint = [&](int x, int y)
    {
        const sf::Vector2f point = window.mapPixelToCoords({x, y}, game.view());
        return b2Vec2(point.x, point.y);
    };
    if (event.type == sf::Event::MouseButtonPressed)
    {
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
    storyClock.restart();
}

void Session::tellStory(SeriesScore& series)
{
    seriesScore = &series;
    storyPanel = std::make_unique<StoryPanel>();
    storyClock.restart();
}

void Session::tellAside(std::string text)
{
    if (storyPanel)
        storyPanel->tellAside(std::move(text));
}

void Session::prepareStory(GameManager& game)
{
    const ControlSource& source = table.source();
    const Match* match = source.shownMatch();
    game.keepsColours = true;
    Hud& hud = game.hudTexts();
    hud.fitStatusLine(StoryPanel::kLeft + StoryPanel::kWidth - hud.statusText().getPosition().x,
                      StoryPanel::kStatusLines);
    hud.showScore(false);
    hud.setHelp(StoryPanel::helpText(match, source.takesKeys(), !source.textToCopy().empty()));
    const std::array<std::optional<BotLevel>, 2> levels{source.botLevelOf(Side::First),
                                                        source.botLevelOf(Side::Second)};
    storyPanel->show(game, match, levels, *seriesScore, storyClock.restart().asSeconds());
}

void Session::draw()
{
    drawTable();
    window.display();
}

void Session::drawTable()
{
    GameManager& game = table.game();
    if (storyPanel)
        prepareStory(game);
    if (const std::optional<std::string> line = table.source().statusLine())
        game.setStatusLine(*line);
    window.clear(sf::Color(255, 255, 255, 255));
    // The guide stands in for the aim line while this window's player aims.
    const bool guided = aids.finer && aids.guide && aimsNow();
    game.aimLineShown = !guided;
    window.draw(game, sf::RenderStates::Default);
    if (storyPanel)
        window.draw(*storyPanel, sf::RenderStates::Default);
    if (guided)
    {
        const b2Body& cueBall = *game.whiteBall().body;
        guide.show(castCueBall(*game.world(), cueBall, game.whiteBall().getAimAngle(),
                               game.aimRay().length),
                   cueBall.GetPosition(), cueBall.GetFixtureList()->GetShape()->m_radius);
        window.draw(guide, sf::RenderStates::Default);
    }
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
