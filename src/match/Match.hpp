#pragma once

#include "game/ShotTiming.hpp"

#include <array>
#include <optional>
#include <string>

class GameManager;

/// Who plays a match.
enum class MatchMode
{
    /// The player at the keys (the first side) against the bot (the second).
    VersusBot,
    /// Two players taking turns at one keyboard.
    VersusPlayer,
    /// The bot on both sides, to be watched.
    BotAgainstBot,
};

/// The two sides of a match: the first is "You", "Player 1" or "Bot 1".
enum class Side
{
    First = 0,
    Second = 1,
};

/// The side that is not `side`.
constexpr Side otherSide(Side side)
{
    return side == Side::First ? Side::Second : Side::First;
}

/// The rules of a match on one table, read from the game after each of its updates. The sides
/// take visits: in a visit the side may drive the cube and aim, then takes one shot. The visit
/// ends once the balls and the cube are at rest, or kMostShotSeconds after the shot; a visit
/// whose cue ball never rests that long before a shot ends without one. Each
/// numbered ball the shot pockets scores for the side; a ball that goes down during a visit
/// before its shot scores for the other side and passes the turn. A side that pockets with its
/// shot, without pocketing the cue ball, plays again. The match ends when every numbered ball is
/// down, the higher score winning, or after kMostEmptyVisits visits in a row without a ball
/// down, on the score as it stands. It writes one line on standard output when a visit starts,
/// when one ends and when the match ends.
class Match
{
public:
    /// Starts a match on `game`, whose table is fresh: `breaker` takes the first visit.
    Match(const GameManager& game, MatchMode mode, Side breaker);

    /// Reads `game` after an update of `seconds`: ends the visit when its shot has run its
    /// course, scores it and starts the next visit or ends the match.
    void afterUpdate(const GameManager& game, float seconds);

    Side breaker() const { return firstToPlay; }
    /// The side whose visit it is; once the match is over, the side of the last visit.
    Side sideToPlay() const { return toPlay; }
    /// Visits started so far, the current one included.
    int visitNumber() const { return visits; }
    /// Whether the side to play may use the controls: during its visit, until its shot.
    bool isVisitOpen() const { return stage == Stage::BeforeShot; }
    bool isOver() const { return stage == Stage::Over; }
    int score(Side side) const { return scores[index(side)]; }
    /// The winner of a finished match; nothing for a draw or while it goes on.
    std::optional<Side> winner() const;
    /// Visits of `side` that have ended.
    int visitsOf(Side side) const { return visitsEnded[index(side)]; }
    /// Balls that `side`'s shots pocketed: its score less the balls it was given for fouls.
    int pottedBy(Side side) const { return potted[index(side)]; }
    /// Visits in a row, up to the last one ended, in which no ball went down.
    int emptyVisits() const { return visitsWithoutPot; }
    /// Whether the bot plays `side`.
    bool isBot(Side side) const;
    /// "You", "Bot", "Player 1", "Player 2", "Bot 1" or "Bot 2".
    std::string nameOf(Side side) const;

    /// One line for the screen: the score and whose turn it is, or the result and what comes
    /// next. `botThinking` says that the bot to play is working out its shot.
    std::string statusLine(bool botThinking) const;

    /// Visits in a row without a ball down that end the match.
    static constexpr int kMostEmptyVisits = 30;

private:
    enum class Stage
    {
        /// The side may drive the cube and aim; no shot yet.
        BeforeShot,
        /// The shot is fired (or no ball is left to shoot at): waiting for the table to rest.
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
    /// "You 3, Bot 2".
    std::string scoreText() const;
    /// "You win 8-7", "Bot wins 8-7" or "Draw 4-4".
    std::string resultText() const;

    MatchMode playedBy;
    Side firstToPlay;
    Side toPlay;
    Stage stage = Stage::BeforeShot;
    int visits = 0;
    std::array<int, 2> scores{0, 0};
    std::array<int, 2> visitsEnded{0, 0};
    std::array<int, 2> potted{0, 0};
    int visitsWithoutPot = 0;
    /// The game's pocketed count when the visit started.
    int pocketedAtVisitStart = 0;
    /// The number the game gives the visit's shot (GameManager::shotsFired once it is fired); 0
    /// for a visit that can have none, once every ball went down before its shot.
    int shot = 0;
    /// Summed in double, so that 1200 updates of 1/60 s make the full 20 s.
    double secondsSinceShot = 0.0;
    /// Seconds the cue ball has been moving without a break, before the visit's shot.
    double secondsCueBallMoving = 0.0;
};
