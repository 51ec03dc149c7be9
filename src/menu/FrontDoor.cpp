/*
 * Runs the title menu and the games started from it in one window. run() alternates between
 * chooseMode(), which waits for a choice, and play(), which turns that choice into a command line,
 * opens its files and drives a Session until it ends. When the session asks for a pause, pause()
 * shows a menu over a still picture of the table and its answer decides whether the game resumes,
 * is replaced by a fresh one, or gives way to the title menu. A lost recording is remembered
 * across games and sets the exit code.
 */
#include "menu/FrontDoor.hpp"

#include "app/CommandLine.hpp"
#include "app/PlayOptions.hpp"
#include "menu/PageDrawing.hpp"
#include "menu/PageLayout.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
#include <optional>
#include <utility>

namespace
{
/// Around the menu's letterboxed area.
const sf::Color kMenuClear(0, 0, 0);

/// The menu's key for `key`; nothing for a key the menu does not take.
std::optional<MenuKey> menuKeyOf(sf::Keyboard::Key key)
{
    switch (key)
    {
    case sf::Keyboard::Up:
        return MenuKey::Up;
    case sf::Keyboard::Down:
        return MenuKey::Down;
    case sf::Keyboard::Left:
        return MenuKey::Left;
    case sf::Keyboard::Right:
        return MenuKey::Right;
    case sf::Keyboard::Enter:
        return MenuKey::Enter;
    case sf::Keyboard::Escape:
        return MenuKey::Back;
    default:
        return std::nullopt;
    }
}

/// What a key press, a pointer's move or a click does to `menu`, a TitleMenu or a PauseMenu;
/// `chose` turns the menu's answer into an optional choice.
template <class Menu, class Chose>
auto answer(Menu& menu, const sf::RenderWindow& window, const sf::Event& event,
            std::size_t rowCount, const Chose& chose) -> decltype(chose(menu.press(MenuKey::Up)))
{
    if (event.type == sf::Event::KeyPressed)
    {
        if (const std::optional<MenuKey> key = menuKeyOf(event.key.code))
            return chose(menu.press(*key));
    }
    else if (event.type == sf::Event::MouseMoved)
    {
        if (const auto hit = pageLayout::rowAt(
                rowCount, menuPoint(window, event.mouseMove.x, event.mouseMove.y)))
            menu.hover(hit->row);
    }
    else if (event.type == sf::Event::MouseButtonPressed &&
             event.mouseButton.button == sf::Mouse::Left)
    {
        if (const auto hit = pageLayout::rowAt(
                rowCount, menuPoint(window, event.mouseButton.x, event.mouseButton.y)))
            return chose(menu.click(hit->row, hit->part));
    }
    // An empty answer means nothing was chosen: the caller's loop draws the page again, with any
    // new highlight, and waits for the next event.
    return {};
}

/// The frame under a pause: the table drawn once and kept.
void freeze(Session& session, sf::RenderWindow& window, sf::Texture& frozen)
{
    session.refit();
    // The texture copies the window's current pixels, so the table must be drawn first and not yet
    // displayed. The copy also needs a texture as large as the window, hence create() before
    // update().
    session.drawTable();
    const sf::Vector2u size = window.getSize();
    if (frozen.create(size.x, size.y))
        frozen.update(window);
}
} // namespace

FrontDoor::FrontDoor(sf::RenderWindow& window, const std::string& dataDirectory,
                     Session::GameMaker newGame, std::vector<std::string> passedOn)
    : window(window), assets(dataDirectory), newGame(std::move(newGame)),
      passedOn(std::move(passedOn))
{
}

int FrontDoor::run()
{
    while (window.isOpen())
    {
        const MenuOutcome chosen = chooseMode();
        // play() returns true to bring the menu back and false to end the run.
        if (chosen.kind != MenuOutcome::Kind::Play || !play(chosen))
            break;
    }
    // The window may already have been closed during a game or its pause.
    if (window.isOpen())
        window.close();
    return recordingLost ? kExitRecordingIncomplete : 0;
}

MenuOutcome FrontDoor::chooseMode()
{
    const auto stays = [](MenuOutcome outcome) -> std::optional<MenuOutcome>
    {
        if (outcome.kind == MenuOutcome::Kind::Stay)
            return std::nullopt;
        return outcome;
    };
    sf::Event event;
    for (;;)
    {
        window.clear(kMenuClear);
        drawPage(window, menuView(window), menu.page(), assets, PageBackdrop::Title);
        window.display();
        // A failed wait is treated like a closed window, so that the loop cannot spin on it. The
        // window itself is left for run() to close.
        if (!window.waitEvent(event) || event.type == sf::Event::Closed)
            return MenuOutcome{MenuOutcome::Kind::Quit};
        if (const std::optional<MenuOutcome> outcome =
                answer(menu, window, event, menu.page().rows().size(), stays))
            return *outcome;
    }
}

bool FrontDoor::play(const MenuOutcome& mode)
{
    // The mode's own command line, as a player would type it.
    std::vector<std::string> words = {"velmora"};
    words.insert(words.end(), mode.arguments.begin(), mode.arguments.end());
    words.insert(words.end(), passedOn.begin(), passedOn.end());
    // These pointers refer into `words`, which must not change or go away until the command line
    // is parsed.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const CommandLine commandLine = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (commandLine.action != CommandLine::Action::Play)
    {
        std::cerr << commandLine.error << std::endl;
        return true;
    }

    // Each pass plays one game. Starting over opens the files again from the same command line and
    // builds a new Session.
    for (;;)
    {
        std::optional<PlayOptions> options = openPlayFiles(commandLine);
        if (!options)
            return true;
        // Copied now because the lambda below moves the options away; reading them afterwards
        // would find a moved-from object.
        const AimAids aimAids = options->aimAids;
        Session session(
            window, newGame,
            [&options](const GameManager& game, const InputState& keys)
            { return makeControlSource(std::move(*options), game, keys); },
            waitsForUpdates(commandLine) ? Pacing::WaitForUpdates : Pacing::Spin);
        session.setEscapeAsksForPause(true);
        session.setAimAids(aimAids);
        // Stands if the window closes before any pause has set a choice.
        PauseChoice choice = PauseChoice::Quit;
        while (window.isOpen())
        {
            session.runOnce();
            if (!session.pauseAsked())
                continue;
            choice = pause(session, mode.isMatch);
            if (choice != PauseChoice::Resume)
                break;
            session.resume();
        }
        // Reached however the game ended. The flag is not cleared by later games, so one
        // incomplete recording is enough to change run()'s exit code.
        if (!session.finish())
            recordingLost = true;
        if (!window.isOpen() || choice == PauseChoice::Quit)
            return false;
        // Quit and BackToMenu return, and Resume stays in the inner loop while the window is open;
        // any other choice goes round again for a fresh game.
        if (choice == PauseChoice::BackToMenu)
            return true;
    }
}

PauseChoice FrontDoor::pause(Session& session, bool match)
{
    PauseMenu overlay(match);
    sf::Texture frozen;
    freeze(session, window, frozen);
    const auto chose = [](std::optional<PauseChoice> choice) { return choice; };
    // The Esc that paused may still be held: its repeats do not resume.
    bool escapeReleased = false;
    sf::Event event;
    for (;;)
    {
        window.clear(kMenuClear);
        const sf::Vector2u size = window.getSize();
        // One unit per pixel, so the frozen picture covers the window exactly; the page is then
        // drawn with the menu's own view.
        window.setView(sf::View(
            sf::FloatRect(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y))));
        // A sprite made anew for each drawing takes the texture's present size, which changes when
        // the window is resized.
        window.draw(sf::Sprite(frozen));
        drawPage(window, menuView(window), overlay.shown(), assets, PageBackdrop::OverTable);
        window.display();
        if (!window.waitEvent(event) || event.type == sf::Event::Closed)
        {
            // Closing here also ends the loops in play() and run(), which test whether the window
            // is open.
            window.close();
            return PauseChoice::Quit;
        }
        // The old picture no longer fits, so the table is drawn and copied again at the new size.
        if (event.type == sf::Event::Resized)
            freeze(session, window, frozen);
        const bool escape =
            (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) &&
            event.key.code == sf::Keyboard::Escape;
        if (escape && event.type == sf::Event::KeyReleased)
            escapeReleased = true;
        // With Esc held down, its repeated presses are dropped here. The release sets the flag and
        // does nothing in answer(), so the next press is the first to reach the menu.
        if (escape && !escapeReleased)
            continue;
        if (const std::optional<PauseChoice> choice =
                answer(overlay, window, event, overlay.shown().rows().size(), chose))
            return *choice;
    }
}
