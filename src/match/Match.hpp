#pragma once

#include "game/BallSet.hpp"
#include "game/ShotTiming.hpp"
#include "match/MatchSides.hpp"
#include "match/RuleSet.hpp"
#include "match/Side.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameManager;

/// A match on one table, read from the game after each of its updates, under a set of rules
/// (a race by default). The sides take visits: in a visit the side may drive the cube and aim,
/// then takes one shot. The visit ends once the balls and the cube are at rest, or
/// kMostShotSeconds after the shot; a visit whose cue ball never rests that long before a shot
/// ends without one. The rules then judge the visit and say who plays next, or that the match is
/// over. After kMostEmptyVisits visits in a row without a ball down the match ends, as the rules
/// say a stalemate ends. It writes one line on standard output when a visit starts, and the
/// rules write theirs when it ends.
class Match
{
public:
    /// Starts a race on `game`, whose table is fresh: `breaker` takes the first visit.
    Match(const GameManager& game, MatchMode mode, Side breaker);
    /// Starts a match under `rules`, which must not be null.
    Match(const GameManager& game, MatchMode mode, Side breaker, std::unique_ptr<RuleSet> rules);
    /// Starts a match between `sides` under `rules`, which must not be null.
    Match(const GameManager& game, MatchSides sides, Side breaker, std::unique_ptr<RuleSet> rules);

    /// Reads `game` after an update of `seconds`: ends the visit when its shot has run its
    /// course, has it judged and starts the next visit or ends the match.
    void afterUpdate(const GameManager& game, float seconds);

    const RuleSet& rules() const { return *playedUnder; }
    Side breaker() const { return firstToPlay; }
    /// The side whose visit it is; once the match is over, the side of the last visit.
    Side sideToPlay() const { return toPlay; }
    /// Visits started so far, the current one included.
    int visitNumber() const { return visits; }
    /// Whether the side to play may use the controls: during its visit, until its shot.
    bool isVisitOpen() const { return stage == Stage::BeforeShot; }
    bool isOver() const { return stage == Stage::Over; }
    /// Whether the match is over without a result, to start again on a fresh table with the
    /// same side breaking.
    bool startsAgain() const { return isOver() && restart; }
    /// Whether the match's first shot, the break, has yet to be fired.
    bool isBreakDue() const { return !broken; }
    /// Whether it ended after kMostEmptyVisits visits in a row without a ball down.
    bool endedInStalemate() const { return isOver() && visitsWithoutPot >= kMostEmptyVisits; }
    int score(Side side) const { return playedUnder->score(side); }
    /// The winner of a finished match; nothing for a draw or while it goes on.
    std::optional<Side> winner() const { return isOver() ? won : std::nullopt; }
    /// Visits of `side` that have ended.
    int visitsOf(Side side) const { return visitsEnded[index(side)]; }
    /// Balls that `side`'s shots pocketed.
    int pottedBy(Side side) const { return potted[index(side)]; }
    /// The numbered balls that `side`'s shots pocketed in this match so far; a table rebuilt from
    /// a saved state starts with none.
    BallSet ballsPottedBy(Side side) const { return pottedBalls[index(side)]; }
    /// Visits in a row, up to the last one ended, in which no ball went down.
    int emptyVisits() const { return visitsWithoutPot; }
    /// Whether the bot plays `side`.
    bool isBot(Side side) const;
    /// The side's name: in the console, "You", "Bot", "Player 1", "Player 2", "Bot 1", "Bot 2"
    /// or a network player's name; while the status line is written, "You" for the side played
    /// from this window.
    std::string nameOf(Side side) const;
    const MatchSides& sides() const { return players; }
    /// "You win", "Bot wins": the side's name with `verb` as that name takes it.
    std::string nameWith(Side side, const std::string& verb) const;
    /// How every set of rules begins the console's line at the end of `visit`: "Visit 4 ends: Bot
    /// potted 2", `numbers` (the balls' numbers, where the rules name them), then ", cue ball
    /// pocketed" if it was.
    std::string visitEndText(const Visit& visit, const std::string& numbers = "") const;
    /// The window's line for the end of `visit`: "Visit 4: You potted 2 (3, 11)", or "Visit 4:
    /// Bot took no shot" when its cue ball never rested; the cue ball is told as a foul.
    std::string visitResultText(const Visit& visit, const std::string& numbers = "") const;
    /// The balls the side to play may hit first with its shot, as the rules say with the balls
    /// down in `game`.
    BallSet firstContactsAllowed(const GameManager& game) const;
    /// The balls whose going down now would lose the match for the side to play.
    BallSet ballsThatLose(const GameManager& game) const;

    /// One line for the screen: the standing and whose turn it is, or the result and what comes
    /// next. `botThinking` says that the bot to play is working out its shot.
    std::string statusLine(bool botThinking) const;
    /// The line for the screen of a match that can go on no more, as one over the network whose
    /// other side is gone: the standing and "match abandoned", or the result once it was over;
    /// no turn and nothing to come.
    std::string abandonedStatusLine() const;
    /// What `write` returns with the names as the screen gives them: "You" for the side played
    /// from this window.
    template <class Write> std::string onScreen(const Write& write) const
    {
        const bool before = namingOnScreen;
        namingOnScreen = true;
        std::string text = write();
        namingOnScreen = before;
        return text;
    }
    /// The events told since the last call, oldest first, for the window; the console has had
    /// its own lines.
    std::vector<MatchNews> takeNews() { return std::move(news); }

    /// Everything the match keeps, its rules' state included, as one line of printable ASCII of
    /// at most kLongestStateText bytes. Who plays the sides (the mode) is not in it: each side of
    /// a match played apart names the sides its own way.
    std::string saveState() const;
    /// Takes back what saveState wrote into this match, whose rules must have the same name:
    /// from then on it judges and prints as the saved match would. Returns what is wrong with
    /// `text` in one printable line, or "" once restored; on an error the match is left as it was.
    std::string restoreState(std::string_view text);

    /// Visits in a row without a ball down that end the match.
    static constexpr int kMostEmptyVisits = 30;
    /// The longest text saveState writes and restoreState reads, bytes.
    static constexpr std::size_t kLongestStateText = 4000;

private:
    enum class Stage
    {
        /// The side may drive the cube and aim; no shot yet.
        BeforeShot,
        /// The shot is fired (or nothing is left to shoot for): waiting for the table to rest.
        AfterShot,
        Over,
    };

    static std::size_t index(Side side) { return static_cast<std::size_t>(side); }
    /// Starts visit number visits + 1 for `side` from the game as it stands.
    void startVisit(const GameManager& game, Side side);
    /// Whether the game has fired the visit's shot.
    bool isShotFired(const GameManager& game) const;
    void endVisit(const GameManager& game);
    void finish(bool stalemate);
    /// "Your turn: no ball down", "Bot's turn: foul": the window's line for the turn passing.
    std::string turnPassedText(const VisitVerdict& verdict) const;
    /// "your turn", "Bot is thinking", "waiting for the balls to stop", or the result and what
    /// comes next.
    std::string turnText(bool botThinking) const;

    MatchSides players;
    /// Whether the names being written are for the screen (statusLine) rather than the console.
    mutable bool namingOnScreen = false;
    std::unique_ptr<RuleSet> playedUnder;
    Side firstToPlay;
    Side toPlay;
    Stage stage = Stage::BeforeShot;
    int visits = 0;
    std::array<int, 2> visitsEnded{0, 0};
    std::array<int, 2> potted{0, 0};
    std::array<BallSet, 2> pottedBalls;
    int visitsWithoutPot = 0;
    std::optional<Side> won;
    bool restart = false;
    /// The events the window has yet to take.
    std::vector<MatchNews> news;
    /// Whether a shot has been fired in this match: the first is the break.
    bool broken = false;
    /// The balls down when the visit started.
    BallSet downAtVisitStart;
    /// The number the game gives the visit's shot (GameManager::shotsFired once it is fired); 0
    /// for a visit that can have none, once nothing is left to shoot for before its shot.
    int shot = 0;
    /// Summed in double, so that 1200 updates of 1/60 s make the full 20 s.
    double secondsSinceShot = 0.0;
    /// Seconds the cue ball has been moving without a break, before the visit's shot.
    double secondsCueBallMoving = 0.0;
};
