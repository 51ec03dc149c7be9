#pragma once

#include "app/AimAids.hpp"
#include "app/ControlSource.hpp"
#include "app/TablePlay.hpp"
#include "game/AimGuide.hpp"
#include "game/InputState.hpp"
#include "game/PointerAim.hpp"

#include <functional>
#include <memory>
#include <optional>

class GameManager;

namespace sf
{
class Event;
class RenderWindow;
} // namespace sf

/// How the main loop spends the time between updates.
enum class Pacing
{
    /// Pass after pass as fast as the machine allows, each drawing a frame: the game without
    /// options, and every mode with `--no-wait`.
    Spin,
    /// Sleep until the next update is due (for at most 1/60 s at a time), then pass once: one
    /// frame for each update, and no processor time spent on frames that show nothing new.
    WaitForUpdates,
};

/// The main loop in its window: the held keys, and the table's play (TablePlay), which holds the
/// game and the chain of control sources that gives the updates. Each pass of the loop reads the
/// window's events, lets go of the keys that do not act, plays the table's pass (the update that
/// is due, a rebuilt or fresh table) and draws; when it waits for updates, it first sleeps until
/// one is due.
class Session
{
public:
    /// Makes each game of the session: the first one, and each fresh table after it, so that
    /// whatever a game needs attached is attached to all of them alike.
    using GameMaker = TablePlay::GameMaker;
    /// Makes the chain of sources for the session's first game and its held keys, which outlive
    /// the chain.
    using SourceMaker = std::function<std::unique_ptr<ControlSource>(const GameManager& game,
                                                                     const InputState& keys)>;

    /// Makes the first game and its sources; the clock of the first update starts now. `window`
    /// must outlive the session.
    Session(sf::RenderWindow& window, GameMaker newGame, const SourceMaker& makeSource,
            Pacing pacing = Pacing::Spin);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Runs the loop until the window closes, then ends the sources' part. Returns false when
    /// something the sources had to keep was lost: a recording that could not be written in full.
    bool run();
    /// One pass of the loop, waiting first if the session waits for updates. Returns the update
    /// played, or nothing when none was due. Every pass draws one frame.
    std::optional<UpdateInput> runOnce();
    /// The chain of sources the table plays.
    const ControlSource& source() const { return table.source(); }
    /// Changes how the loop spends the time between updates from the next pass on.
    void setPacing(Pacing changed) { pacing = changed; }
    /// Ends the sources' part, as run() does once the window has closed; for a loop of its own.
    bool finish() { return table.source().finish(); }

    /// From now on Esc asks for a pause instead of going to the keys, as in the modes started
    /// from the menu. Without it Esc does nothing, as ever.
    void setEscapeAsksForPause(bool asks) { escapePauses = asks; }
    /// Whether Esc has asked for a pause: the passes that follow play nothing until resume().
    bool pauseAsked() const { return pauseWanted; }
    /// Plays on after a pause. The next update counts its time from now, so that the game and its
    /// recording hold none of the pause.
    void resume();
    /// Clears the window and draws the game as it stands, with the source's status line, without
    /// showing the frame: what a pause keeps under its overlay.
    void drawTable();
    /// Fits the game's view to the window's size again, as a new size does during play.
    void refit() { fitToWindow(table.game()); }
    /// Gives the player `aids` from the next pass on; a session starts with none, as the free
    /// table. The mouse and Shift's fine aim act while the keys do and the cue ball rests; the
    /// guide is drawn then too.
    void setAimAids(AimAids given);

private:
    /// Events: keys become held flags; Tab flips the overlay; Enter asks the source for a new
    /// game; Esc asks for the pause where it does, leaving the events after it unread; a new size
    /// refits the view; a close request closes the window.
    void handleEvents();
    /// Derived input: keys act only while the source takes them, and no key held across a
    /// change to that acts once it is over.
    void letGoOfKeysThatDoNotAct();
    /// Render: the game as it stands, with the source's status line.
    void draw();
    /// The mouse's events, while it aims: the buttons, the pointer and the wheel.
    void handlePointer(const sf::Event& event);
    /// Whether the mouse and the guide act now: this window's turn, the cue ball at rest.
    bool aimsNow() const;

    /// A new game, its view fitted to the window.
    std::unique_ptr<GameManager> makeGame();
    /// Shows the game's whole area in proportion, centred, whatever the window's size; the
    /// clear colour fills the rest. At the start size the view fills the window.
    void fitToWindow(GameManager& fitted) const;

    sf::RenderWindow& window;
    GameMaker newGame;
    InputState keys;
    TablePlay table;
    Pacing pacing;
    bool escapePauses = false;
    bool pauseWanted = false;
    AimAids aids;
    PointerAim pointer;
    AimGuide guide;
};
