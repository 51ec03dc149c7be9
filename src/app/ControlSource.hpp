#pragma once

#include "app/ReplayFormat.hpp"
#include "game/UpdateInput.hpp"
#include "match/MatchNews.hpp"
#include "match/SavedTable.hpp"

#include <optional>
#include <string>
#include <vector>

class GameManager;
class Match;
class ReplaySource;

/// Where main's updates come from: when the next one is due, its controls and its length, and
/// what the source has to say between updates. The sources are the keyboard (KeyboardSource), the
/// bot (DemoSource), a match, whose sides play by the keys or by bots (MatchSource), and a
/// recording (ReplaySource), which hands over to another source when it ends; a recorder
/// (Recorder) wraps any of them. A source that wraps another passes on every call it does not
/// answer itself.
class ControlSource
{
public:
    virtual ~ControlSource() = default;

    /// The update to play now, `elapsedSeconds` after the last one ended, or nothing if none is
    /// due yet. `game` stands as the last update left it.
    virtual std::optional<UpdateInput> nextUpdate(float elapsedSeconds,
                                                  const GameManager& game) = 0;
    /// Seconds after the last update past which the next one may be due: a loop that waits
    /// sleeps until then before it asks. Once more than 1/60 s has passed, unless the source
    /// keeps lengths of its own.
    virtual float dueAfter() const { return kUpdateInterval; }
    /// Tells the source that `game` has played an update of `seconds`, whichever source gave it:
    /// a match's rules count a recording's updates as the match's own.
    virtual void played(const GameManager& game, float seconds);
    /// Whether the player's keys act now. When they do not, main lets go of every held key
    /// and ignores each until it is released, so that no key held across a change acts after it.
    virtual bool takesKeys() const { return true; }
    /// The line to show under the table, such as a match's score and turn; nothing for none.
    virtual std::optional<std::string> statusLine() const { return std::nullopt; }
    /// What Ctrl+C copies to the clipboard: a network host's invite link; empty for nothing, and
    /// then C is a key like any other.
    virtual std::string textToCopy() const { return {}; }

    /// The events the window tells, oldest first, since the last call: a match's visits, fouls,
    /// turns and result, and the connection's changes; none for a game without a match.
    virtual std::vector<MatchNews> takeNews() { return {}; }
    /// The match being played, for the window's trays and names; null for none.
    virtual const Match* shownMatch() const { return nullptr; }
    /// The level of the bot playing `side` of that match; nothing for a player's side.
    virtual std::optional<BotLevel> botLevelOf(Side side) const
    {
        static_cast<void>(side);
        return std::nullopt;
    }

    /// Enter: asks for a new game where the source has one to give (a match that is over).
    virtual void askForNewGame() {}
    /// Whether main should replace the game with a fresh one before the next update.
    virtual bool wantsNewGame() const { return false; }
    /// Tells the source that `game` has replaced the one it played.
    virtual void startNewGame(const GameManager& game);
    /// A table to rebuild the game from before the next update: a fresh game with this table put
    /// on it replaces the one played, and the match goes on from the saved state. Nothing when
    /// the game goes on as it is.
    virtual std::optional<SavedTable> tableToRebuild() const { return std::nullopt; }
    /// Tells the source that `game`, rebuilt from `saved`, has replaced the one it played.
    virtual void rebuilt(const GameManager& game, const SavedTable& saved);
    /// The match a recording of this source names in its header, once the source knows it: a
    /// match over the network learns its rules and the other player's name when it connects.
    /// Nothing while it is not known, and for sources whose recording's header was known before
    /// play began.
    virtual std::optional<RecordedMatch> matchToRecord() const { return std::nullopt; }
    /// Whether the source was to play a match with someone elsewhere that has not begun: the
    /// session then ends as one that played nothing.
    virtual bool matchNeverBegan() const { return false; }
    /// Why a match over the network can go on no more; empty while it can, and for any other
    /// source.
    virtual std::string whyEnded() const { return {}; }
    /// The player leaves a match over the network: the other side is told, and ends it too.
    virtual void leaveMatch() {}
    /// Whether the match was left and the other side has not yet taken the news: the loop runs
    /// on a little for it.
    virtual bool isLeaving() const { return false; }
    /// Whether the source has updates due at once, many of them, to catch up with play that went
    /// on elsewhere: main then plays several in one pass of its loop.
    virtual bool isCatchingUp() const { return false; }
    /// Whether the source holds updates that keep a schedule of their own, such as a network
    /// match's received play: after each one played, main asks again in the same pass, so that
    /// every update whose time has come plays in that pass however slow its frames are.
    virtual bool hasUpdatesInHand() const { return false; }
    /// Tells the source that a pass of main's loop is over: a network match sends what the pass
    /// gave it to send, in one write.
    virtual void passEnded() {}

    /// The match the source plays, read after each update for what a recording tells of it;
    /// null for a game without a match.
    virtual const Match* playedMatch() const { return nullptr; }
    /// The recording being played back, for the keys that pause it, change its speed or skip
    /// on; null once it has ended, and for a source that plays none.
    virtual ReplaySource* replayControls() { return nullptr; }

    /// Ends the source's part in the session: a recorder closes its recording. Returns false
    /// when something the source had to keep was lost, so that the run fails.
    virtual bool finish() { return true; }
};

/// Plays on `game` the update that `source` has due `elapsedSeconds` after the last one, and
/// tells the source it was played: what main does on each pass. Returns the update played, or
/// nothing when none was due.
std::optional<UpdateInput> playDueUpdate(ControlSource& source, GameManager& game,
                                         float elapsedSeconds);
