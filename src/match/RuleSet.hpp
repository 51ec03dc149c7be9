#pragma once

#include "game/BallSet.hpp"
#include "match/MatchNews.hpp"
#include "match/Side.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameManager;
class Match;

/// One visit as the match saw it, once it has ended.
struct Visit
{
    Side side = Side::First;
    /// 1 for the match's first visit.
    int number = 0;
    /// Whether the side took its shot; a visit whose cue ball never rested ends without one.
    bool shot = false;
    /// Whether that shot was the match's first: the break.
    bool breakShot = false;
    /// Numbered balls that went down during the visit before its shot, and from the shot on.
    BallSet downBeforeShot;
    BallSet downByShot;
    /// Every numbered ball down before the visit began.
    BallSet downBefore;
    bool cueBallPocketed = false;
    /// The ball the shot's cue ball touched first (several if it met them in one step); empty
    /// when it touched none.
    BallSet firstContact;
};

/// What a set of rules makes of a visit that has ended.
struct VisitVerdict
{
    /// The side that plays the next visit.
    Side next = Side::First;
    /// The match is over: won by `winner`, or drawn when it has none.
    bool over = false;
    std::optional<Side> winner;
    /// The match is over without a result and starts again on a fresh table, the same side
    /// breaking.
    bool startsAgain = false;
    /// Why the turn passes to the other side, for the screen; empty when it does not.
    std::string turnPassed;
    /// What the window tells of the visit: its result, its fouls, a group taken.
    std::vector<MatchNews> news;
};

/// What a match is played for: how a visit is judged, who plays next, who wins, and what the
/// console and the status line say about it. The match around it keeps the visits, the turns,
/// the rest test, the stalemate and the console's visit lines, which every set of rules shares.
/// A set of rules is chosen by its name (match/RulesByName.hpp).
class RuleSet
{
public:
    virtual ~RuleSet() = default;

    /// The name the rules are chosen by: "race" or "eight-ball".
    virtual const char* name() const = 0;
    /// Whether the visit's table has come to rest in `game`: the visit then ends.
    virtual bool isAtRest(const GameManager& game) const = 0;
    /// Whether the balls `down` leave nothing to shoot for: a visit then ends before its shot,
    /// as a shot's would, once the table rests.
    virtual bool isDecided(BallSet down) const = 0;
    /// Judges `visit` of `match`: writes its lines on standard output, from "Visit N ends" on,
    /// and says what follows.
    virtual VisitVerdict judge(const Match& match, const Visit& visit) = 0;
    /// Ends the match in a stalemate: returns its winner, or nothing for a draw.
    virtual std::optional<Side> stalemate() = 0;
    /// The result of the finished `match` as one line: "You win 8-7", "Bot wins: black potted
    /// early", "Draw 4-4".
    virtual std::string resultText(const Match& match) const = 0;
    /// The status line of `match`, around `turn`: whose turn it is, that the balls are rolling,
    /// or the result and what comes next.
    virtual std::string statusLine(const Match& match, const std::string& turn) const = 0;
    /// The balls `side` may hit first with its next shot, `down` being the balls already down.
    virtual BallSet firstContactsAllowed(Side side, BallSet down) const = 0;
    /// Whether a shot whose cue ball meets none of those balls first, or goes into a pocket, is
    /// a foul.
    virtual bool isContactRequired() const = 0;
    /// The balls whose going down now loses the match for `side`, `down` being the balls down.
    virtual BallSet ballsThatLose(Side side, BallSet down) const = 0;
    /// The side's score: the balls it scored in a race, the balls of its group that are down in
    /// eight-ball.
    virtual int score(Side side) const = 0;
    /// The group `side` plays for, once it has one (eight-ball's solids or stripes); nothing
    /// while the table is open and under rules without groups.
    virtual std::optional<BallSet> groupBallsOf(Side side) const
    {
        static_cast<void>(side);
        return std::nullopt;
    }

    /// Everything the rules keep of the match so far, as words of printable ASCII that start
    /// with name(); Match::saveState ends with them.
    virtual std::string saveState() const = 0;
    /// Takes back what saveState wrote: returns what is wrong with `text` in one printable line,
    /// or "" once restored. On an error the rules are left as they were.
    virtual std::string restoreState(std::string_view text) = 0;
};
