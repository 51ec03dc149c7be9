#pragma once

#include "app/RecordingFolder.hpp"
#include "app/Session.hpp"
#include "menu/MenuAssets.hpp"
#include "menu/PauseMenu.hpp"
#include "menu/ReplaysScreen.hpp"
#include "menu/SettingsKeeper.hpp"
#include "menu/TitleMenu.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class NetPeer;

namespace sf
{
class RenderWindow;
class Event;
} // namespace sf
struct PlayOptions;

class GameWindow;

/// The title menu in the window, and the games it starts in that window, one after another. Each
/// mode is started from the command line the menu gives for it, read and opened as main reads and
/// opens its own, so that it plays as that command line does. Esc in a game started here brings up
/// the pause. The menu and the pause wait for events and spend no time while nothing happens.
class FrontDoor
{
public:
    /// `window` must outlive the front door; `newGame` makes each game, with whatever main attaches
    /// to it. `passedOn` are the options of main's own command line that every mode takes too
    /// ("--no-wait").
    FrontDoor(sf::RenderWindow& window, const std::string& dataDirectory,
              Session::GameMaker newGame, std::vector<std::string> passedOn);

    /// What puts the settings into effect: called with the settings whenever the player changes
    /// them.
    using SettingsHook = std::function<void(const Settings&)>;
    /// The menu starts on `keeper`'s settings and saves each change there, then calls `applied`.
    /// `keeper` must outlive the front door. Without it the menu starts on the defaults and saves
    /// nothing.
    void useSettings(SettingsKeeper& keeper, SettingsHook applied);
    /// From now on F11 flips `shaped` (the window's shape, which must outlive this) between
    /// fullscreen and windowed in the menu, the pause and the games; the run's end reports its
    /// last shape.
    void setWindow(GameWindow& shaped) { gameWindow = &shaped; }
    /// How many recordings of the matches started here are kept, the newest, 0 for none (and
    /// nothing recorded): kKeptRecordings unless told otherwise.
    void setKeptRecordings(std::size_t keep);
    /// Where the matches started here are recorded, and how many are kept: by default
    /// recordingsFolder() of the environment, keeping kKeptRecordings.
    void setRecordings(RecordingFolder folder);
    /// Told, once, the line that says why matches cannot be recorded (the folder cannot be made,
    /// the disk is full), which also goes to standard error; play goes on all the same.
    void setRecordingNotice(RecordingFolder::Notice notice);

    /// Shows the menu and plays what it starts until the player quits or the window closes.
    /// Returns the exit code: 0, or main's code for a recording that lost updates.
    int run();

private:
    /// The menu until the player chooses a mode or leaves; Quit when the window closes.
    MenuOutcome chooseMode();
    /// Plays `mode` until the player goes back to the menu (true) or leaves, or the window closes
    /// (false).
    bool play(const MenuOutcome& mode);
    /// The pause over `session`'s table, frozen, until the player chooses; Quit when the window
    /// closes.
    PauseChoice pause(Session& session, bool match);
    /// Plays a match over the network on `peer`, which `session` plays: until the other side
    /// comes, a page over the table says what the friend needs (the host's) or that it connects
    /// (the joiner's), and Esc goes back; a match that ends before it began goes back to its page
    /// with the reason. The pause does not hold the table, and leaving tells the other side.
    /// Returns BackToMenu or Quit.
    PauseChoice playOverNetwork(Session& session, const NetPeer& peer);
    /// Leaves the match over the network, running the loop on briefly under `overlay` while the
    /// other side takes the news.
    void leave(Session& session, const MenuPage& overlay);
    /// Typing, the caret keys, Tab and the clipboard on the menu's focused field; whether `event`
    /// was one of them.
    bool editField(const sf::Event& event);
    /// The Replays screen, and the recordings chosen there played back, until the player goes
    /// back to the title (true) or leaves, or the window closes (false).
    bool showReplays();
    /// The Replays screen until the player chooses a recording or goes back; Back when the
    /// window closes.
    ReplaysAnswer chooseReplay(ReplaysScreen& screen);
    /// Records the match `options` play into the folder, each match after it too, when
    /// recordings are kept.
    void record(PlayOptions& options);

    sf::RenderWindow& window;
    std::string dataDirectory;
    MenuAssets assets;
    Session::GameMaker newGame;
    std::vector<std::string> passedOn;
    TitleMenu menu;
    SettingsKeeper* keeper = nullptr;
    SettingsHook applied;
    /// The line about the settings under the title; cleared once a mode starts.
    std::string notice;
    /// The window's shape, when F11 flips it.
    GameWindow* gameWindow = nullptr;
    /// Whether a game ended with part of its recording lost.
    bool recordingLost = false;
    /// Whether the window has said why matches are not recorded.
    bool recordingProblemShown = false;
    RecordingFolder recordings;
    RecordingFolder::Notice recordingNotice;
};

/// How many recordings of the menu's matches are kept unless told otherwise.
constexpr std::size_t kKeptRecordings = 50;
