#include "menu/FrontDoor.hpp"

#include "app/CommandLine.hpp"
#include "app/GameWindow.hpp"
#include "app/PlayOptions.hpp"
#include "menu/PageDrawing.hpp"
#include "menu/PageLayout.hpp"
#include "menu/ReplaysDrawing.hpp"
#include "net/JoinCode.hpp"
#include "net/NetOpening.hpp"
#include "net/NetPeer.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Clipboard.hpp>
#include <SFML/Window/Event.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

namespace
{
/// Around the menu's letterboxed area.
const sf::Color kMenuClear(0, 0, 0);

/// The pages over the table until the other side of a network match comes.
const char* const kWaitingTitle = "Waiting for your friend";
const char* const kJoiningTitle = "Joining";
const char* const kCopyInvite = "Copy the invite";
const char* const kStopWaiting = "Back";
/// How long leaving the match waits at most for the other side to take the news.
constexpr std::chrono::milliseconds kLongestGoodbye{1000};

/// `line` without the game's name that a console line starts with.
std::string withoutGameName(const std::string& line)
{
    const std::string name = "velmora: ";
    return line.compare(0, name.size(), name) == 0 ? line.substr(name.size()) : line;
}

/// What the host's page says a friend needs, and how to copy it.
std::vector<std::string> hostNotes(const NetPeer& peer, bool copied)
{
    std::vector<std::string> notes = {"Code: " + shownJoinCode(peer.settings().code) +
                                      "   Port: " + std::to_string(peer.port())};
    if (peer.invite().empty())
    {
        notes.push_back("No invite: give your friend the code and this machine's address");
        return notes;
    }
    notes.push_back("Invite: " + peer.invite());
    notes.push_back(copied ? "Copied: paste it to your friend"
                           : "Ctrl+C copies the invite to send your friend");
    return notes;
}

/// Whether `event` is a press of the key `code` with Ctrl held.
bool withControl(const sf::Event& event, sf::Keyboard::Key code)
{
    return event.type == sf::Event::KeyPressed && event.key.code == code && event.key.control;
}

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
    return {};
}

/// The frame under a pause: the table drawn once and kept.
void freeze(Session& session, sf::RenderWindow& window, sf::Texture& frozen)
{
    session.refit();
    session.drawTable();
    const sf::Vector2u size = window.getSize();
    if (frozen.create(size.x, size.y))
        frozen.update(window);
}
} // namespace

FrontDoor::FrontDoor(sf::RenderWindow& window, const std::string& dataDirectory,
                     Session::GameMaker newGame, std::vector<std::string> passedOn)
    : window(window), dataDirectory(dataDirectory), assets(dataDirectory),
      newGame(std::move(newGame)), passedOn(std::move(passedOn)),
      recordings(recordingsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                 kKeptRecordings)
{
}

void FrontDoor::useSettings(SettingsKeeper& kept, SettingsHook apply)
{
    keeper = &kept;
    applied = std::move(apply);
    menu.useSettings(kept.settings());
    notice = kept.notice();
    setKeptRecordings(static_cast<std::size_t>(kept.settings().recordingsToKeep()));
}

int FrontDoor::run()
{
    while (window.isOpen())
    {
        const MenuOutcome chosen = chooseMode();
        if (chosen.kind == MenuOutcome::Kind::Replays)
        {
            if (!showReplays())
                break;
            continue;
        }
        if (chosen.kind != MenuOutcome::Kind::Play || !play(chosen))
            break;
    }
    if (gameWindow)
        gameWindow->report();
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
        drawNotice(window, menuView(window), notice, assets);
        window.display();
        if (!window.waitEvent(event) || event.type == sf::Event::Closed)
            return MenuOutcome{MenuOutcome::Kind::Quit};
        if (gameWindow && gameWindow->handle(event))
            continue;
        if (editField(event))
            continue;
        const std::optional<MenuOutcome> outcome =
            answer(menu, window, event, menu.page().rows().size(), stays);
        // Each change of the settings is saved as it is made.
        if (keeper != nullptr && menu.settings() != keeper->settings())
        {
            keeper->change(menu.settings());
            notice = keeper->notice();
            setKeptRecordings(static_cast<std::size_t>(keeper->settings().recordingsToKeep()));
            if (applied)
                applied(keeper->settings());
        }
        if (outcome)
        {
            if (outcome->kind == MenuOutcome::Kind::Play)
                notice.clear();
            return *outcome;
        }
    }
}

bool FrontDoor::play(const MenuOutcome& mode)
{
    // The mode's own command line, as a player would type it.
    std::vector<std::string> words = {"velmora"};
    words.insert(words.end(), mode.arguments.begin(), mode.arguments.end());
    words.insert(words.end(), passedOn.begin(), passedOn.end());
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const CommandLine commandLine = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (commandLine.action != CommandLine::Action::Play)
    {
        std::cerr << commandLine.error << std::endl;
        menu.cameBack(withoutGameName(commandLine.error));
        return true;
    }

    // The results of every match played in this mode until the player leaves it.
    SeriesScore series;
    for (;;)
    {
        std::optional<PlayOptions> options = openPlayFiles(commandLine);
        if (!options)
            return true;
        // A network side listens or starts connecting before its table opens; one that cannot
        // goes back to its page, saying why.
        if (const std::optional<NetSettings> wanted = networkSettings(commandLine))
        {
            std::string problem;
            options->network = openNetwork(*wanted, dataDirectory, &problem);
            if (!options->network)
            {
                menu.cameBack(
                    std::string(wanted->hosting ? "Could not host: " : "Could not join: ") +
                    withoutGameName(problem));
                return true;
            }
        }
        // The peer lives in the session's source as long as the session does.
        const NetPeer* const peer = options->network.get();
        if (mode.isMatch && !mode.isReplay && !playsOverNetwork(commandLine))
            record(*options);
        const AimAids aimAids = options->aimAids;
        Session session(
            window, newGame,
            [&options](const GameManager& game, const InputState& keys)
            { return makeControlSource(std::move(*options), game, keys); },
            waitsForUpdates(commandLine) ? Pacing::WaitForUpdates : Pacing::Spin);
        session.setEscapeAsksForPause(true);
        if (gameWindow)
            session.setWindowEvents([this](const sf::Event& event)
                                    { return gameWindow->handle(event); });
        // The free table stays as the game without options shows it.
        if (mode.isMatch)
        {
            session.tellStory(series);
            // Why matches are not recorded is said once in the window too; play goes on.
            const std::string& problem = recordings.problem();
            if (!problem.empty() && !recordingProblemShown)
            {
                session.tellAside(withoutGameName(problem));
                recordingProblemShown = true;
            }
        }
        session.setAimAids(aimAids);
        PauseChoice choice = PauseChoice::Quit;
        if (peer)
            choice = playOverNetwork(session, *peer);
        while (!peer && window.isOpen())
        {
            session.runOnce();
            if (!session.pauseAsked())
                continue;
            // Once a match at this computer is over, Esc goes straight back to the menu; over
            // the network the pause still says goodbye to the other side.
            const Match* shown = session.source().shownMatch();
            const bool overHere =
                shown != nullptr && shown->isOver() && !commandLine.host && !commandLine.join;
            // Esc leaves a replay for the list it was chosen from.
            if (overHere || mode.isReplay)
            {
                choice = PauseChoice::BackToMenu;
                break;
            }
            choice = pause(session, mode.isMatch);
            if (choice != PauseChoice::Resume)
                break;
            session.resume();
        }
        if (!session.finish())
            recordingLost = true;
        if (!window.isOpen() || choice == PauseChoice::Quit)
            return false;
        if (choice == PauseChoice::BackToMenu)
            return true;
    }
}

bool FrontDoor::editField(const sf::Event& event)
{
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Tab)
    {
        menu.tab(event.key.shift);
        return true;
    }
    TextField* const field = menu.focusedField();
    if (!field)
        return false;
    if (event.type == sf::Event::TextEntered)
    {
        field->type(event.text.unicode);
        menu.edited();
        return true;
    }
    if (withControl(event, sf::Keyboard::V))
    {
        const sf::String pasted = sf::Clipboard::getString();
        field->paste(std::u32string(pasted.begin(), pasted.end()));
        menu.edited();
        return true;
    }
    if (withControl(event, sf::Keyboard::C))
    {
        sf::Clipboard::setString(field->text());
        return true;
    }
    if (event.type != sf::Event::KeyPressed)
        return false;
    switch (event.key.code)
    {
    case sf::Keyboard::Home:
        field->press(FieldKey::Home);
        return true;
    case sf::Keyboard::End:
        field->press(FieldKey::End);
        return true;
    case sf::Keyboard::Backspace:
        field->press(FieldKey::Backspace);
        return true;
    case sf::Keyboard::Delete:
        field->press(FieldKey::Delete);
        return true;
    default:
        return false;
    }
}

PauseChoice FrontDoor::playOverNetwork(Session& session, const NetPeer& peer)
{
    const bool hosting = peer.settings().hosting;
    MenuPage waiting(hosting ? kWaitingTitle : kJoiningTitle,
                     hosting ? std::vector<MenuRow>{{kCopyInvite}, {kStopWaiting}}
                             : std::vector<MenuRow>{{kStopWaiting}});
    bool copied = false;
    PauseMenu overlay(true, true);
    bool paused = false;
    bool escapeReleased = false;
    const auto chose = [](std::optional<PauseChoice> choice) { return choice; };
    const auto drawOver = [this](const MenuPage& page)
    {
        return [this, &page]
        { drawPage(window, menuView(window), page, assets, PageBackdrop::OverTable); };
    };

    while (window.isOpen())
    {
        const ControlSource& source = session.source();
        if (source.matchNeverBegan())
        {
            if (!source.whyEnded().empty())
            {
                menu.cameBack(std::string(hosting ? "Could not host: " : "Could not join: ") +
                              source.whyEnded());
                return PauseChoice::BackToMenu;
            }
            waiting.setNotes(hosting ? hostNotes(peer, copied)
                                     : std::vector<std::string>{"Connecting to the host"});
            bool back = false;
            session.runOnceUnder(
                [&](const sf::Event& event)
                {
                    const bool copy = withControl(event, sf::Keyboard::C);
                    const auto taken = [](PageAnswer answer) -> std::optional<PageAnswer>
                    {
                        if (answer == PageAnswer::Stayed)
                            return std::nullopt;
                        return answer;
                    };
                    const std::optional<PageAnswer> answered =
                        copy ? std::nullopt
                             : answer(waiting, window, event, waiting.rows().size(), taken);
                    const bool copyTaken =
                        answered == PageAnswer::Taken && waiting.highlightedLabel() == kCopyInvite;
                    if ((copy || copyTaken) && hosting && !peer.invite().empty())
                    {
                        sf::Clipboard::setString(peer.invite());
                        copied = true;
                    }
                    else if (answered && !copyTaken)
                        back = true;
                },
                drawOver(waiting));
            if (back)
            {
                menu.cameBack("");
                return PauseChoice::BackToMenu;
            }
            continue;
        }
        if (!paused)
        {
            session.runOnce();
            if (session.pauseAsked())
            {
                paused = true;
                overlay = PauseMenu(true, true);
                escapeReleased = false;
            }
            continue;
        }
        // The other side plays on under the pause.
        std::optional<PauseChoice> choice;
        session.runOnceUnder(
            [&](const sf::Event& event)
            {
                const bool escape =
                    (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) &&
                    event.key.code == sf::Keyboard::Escape;
                if (escape && event.type == sf::Event::KeyReleased)
                    escapeReleased = true;
                if (choice || (escape && !escapeReleased))
                    return;
                choice = answer(overlay, window, event, overlay.shown().rows().size(), chose);
            },
            drawOver(overlay.shown()));
        if (!choice)
            continue;
        if (*choice == PauseChoice::Resume)
        {
            session.playOn();
            paused = false;
            continue;
        }
        leave(session, overlay.shown());
        return *choice == PauseChoice::Quit ? PauseChoice::Quit : PauseChoice::BackToMenu;
    }
    // A window closed in the match leaves it too: the other side is told, as far as the
    // connection still takes it.
    if (!session.source().matchNeverBegan())
        session.leaveMatch();
    return PauseChoice::Quit;
}

void FrontDoor::leave(Session& session, const MenuPage& overlay)
{
    session.leaveMatch();
    const auto until = std::chrono::steady_clock::now() + kLongestGoodbye;
    while (window.isOpen() && session.source().isLeaving() &&
           std::chrono::steady_clock::now() < until)
        session.runOnceUnder(
            [](const sf::Event&) {}, [this, &overlay]
            { drawPage(window, menuView(window), overlay, assets, PageBackdrop::OverTable); });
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
        window.setView(sf::View(
            sf::FloatRect(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y))));
        window.draw(sf::Sprite(frozen));
        drawPage(window, menuView(window), overlay.shown(), assets, PageBackdrop::OverTable);
        window.display();
        if (!window.waitEvent(event) || event.type == sf::Event::Closed)
        {
            window.close();
            return PauseChoice::Quit;
        }
        if (gameWindow && gameWindow->handle(event))
        {
            freeze(session, window, frozen);
            continue;
        }
        if (event.type == sf::Event::Resized)
            freeze(session, window, frozen);
        const bool escape =
            (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased) &&
            event.key.code == sf::Keyboard::Escape;
        if (escape && event.type == sf::Event::KeyReleased)
            escapeReleased = true;
        if (escape && !escapeReleased)
            continue;
        if (const std::optional<PauseChoice> choice =
                answer(overlay, window, event, overlay.shown().rows().size(), chose))
            return *choice;
    }
}

void FrontDoor::setKeptRecordings(std::size_t keep)
{
    setRecordings(RecordingFolder(recordings.path(), keep));
}

void FrontDoor::setRecordings(RecordingFolder folder)
{
    recordings = std::move(folder);
    recordings.setNotice(recordingNotice);
}

void FrontDoor::setRecordingNotice(RecordingFolder::Notice notice)
{
    recordingNotice = std::move(notice);
    recordings.setNotice(recordingNotice);
}

void FrontDoor::record(PlayOptions& options)
{
    if (options.recording || !options.match)
        return;
    const std::string header = replayHeader(options.match);
    options.recording = recordings.open(header);
    if (!options.recording)
        return;
    options.recorderExtras.notesVisits = true;
    options.recorderExtras.nextRecording = [this, header] { return recordings.open(header); };
    options.recorderExtras.report = [this](const std::string& line) { recordings.say(line); };
}

bool FrontDoor::showReplays()
{
    const auto listed = [this] {
        return recordings.path() ? listRecordings(*recordings.path())
                                 : std::vector<ReplayListing>{};
    };
    ReplaysScreen screen(listed());
    for (;;)
    {
        const ReplaysAnswer answer = chooseReplay(screen);
        if (!window.isOpen())
            return false;
        if (answer.kind != ReplaysAnswer::Kind::Play)
            return true;
        MenuOutcome replay;
        replay.kind = MenuOutcome::Kind::Play;
        replay.arguments = {"--replay", answer.path};
        replay.isReplay = true;
        if (!play(replay))
            return false;
        // Back on the list, on the recording just played.
        screen = ReplaysScreen(listed());
        screen.highlight(answer.path);
    }
}

ReplaysAnswer FrontDoor::chooseReplay(ReplaysScreen& screen)
{
    sf::Event event;
    for (;;)
    {
        window.clear(kMenuClear);
        drawReplays(window, menuView(window), screen, assets);
        window.display();
        if (!window.waitEvent(event) || event.type == sf::Event::Closed)
        {
            window.close();
            return ReplaysAnswer{ReplaysAnswer::Kind::Back};
        }
        ReplaysAnswer answer;
        if (event.type == sf::Event::KeyPressed)
        {
            if (const std::optional<MenuKey> key = menuKeyOf(event.key.code))
                answer = screen.press(*key);
        }
        else if (event.type == sf::Event::MouseMoved)
        {
            if (const auto slot =
                    replaysLayout::slotAt(menuPoint(window, event.mouseMove.x, event.mouseMove.y)))
                screen.hover(*slot);
        }
        else if (event.type == sf::Event::MouseButtonPressed &&
                 event.mouseButton.button == sf::Mouse::Left)
        {
            if (const auto slot = replaysLayout::slotAt(
                    menuPoint(window, event.mouseButton.x, event.mouseButton.y)))
                answer = screen.click(*slot);
        }
        else if (event.type == sf::Event::MouseWheelScrolled &&
                 event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel)
            screen.scroll(event.mouseWheelScroll.delta);
        if (answer.kind != ReplaysAnswer::Kind::Stay)
            return answer;
    }
}
