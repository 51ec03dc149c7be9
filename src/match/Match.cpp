/*
 * Runs a match as a chain of visits, advanced by one call after each game update. A visit moves
 * from waiting for its shot to waiting for the table to rest; then its facts are gathered, the
 * rules judge them, and either the next visit starts or the match ends. The shot number taken at a
 * visit's start ties everything together: the game's counts of balls and contacts are asked for
 * from that number on. Console lines use the sides' own names, while window lines switch a shared
 * naming flag first. The whole state can also be written as one line and read back.
 */
#include "match/Match.hpp"

#include "common/StateText.hpp"
#include "game/GameManager.hpp"
#include "match/RaceRules.hpp"

#include <iostream>
#include <limits>

Match::Match(const GameManager& game, MatchMode mode, Side breaker)
    : Match(game, mode, breaker, std::make_unique<RaceRules>())
{
}

Match::Match(const GameManager& game, MatchMode mode, Side breaker, std::unique_ptr<RuleSet> rules)
    : Match(game, sidesOf(mode), breaker, std::move(rules))
{
}

Match::Match(const GameManager& game, MatchSides sides, Side breaker,
             std::unique_ptr<RuleSet> rules)
    : players(std::move(sides)), playedUnder(std::move(rules)), firstToPlay(breaker),
      toPlay(breaker)
{
    // Numbers the first visit 1 and takes the table as it stands, so balls already down count for
    // nobody. It needs the players set, since it prints the breaker's name.
    startVisit(game, breaker);
    news.push_back(
        {MatchNews::Kind::Break, onScreen([this, breaker] { return nameWith(breaker, "break"); })});
}

void Match::afterUpdate(const GameManager& game, float seconds)
{
    if (stage == Stage::BeforeShot)
    {
        // A cue ball that a mechanism or the cube keeps moving cannot be shot: after as long as
        // a shot may run, the visit ends without one.
        secondsCueBallMoving = game.whiteBall().isAtRest() ? 0.0 : secondsCueBallMoving + seconds;
        // The shot is looked for before the time limit, so a shot fired in the very update that
        // reaches the limit still counts.
        if (!isShotFired(game))
        {
            if (secondsCueBallMoving >= kMostShotSeconds)
            {
                // The stage is still BeforeShot and no shot is fired, so the visit is judged as
                // one without a shot. The return matters: endVisit may have started the next
                // visit, which the code below would otherwise test in the same update.
                endVisit(game);
                return;
            }
            if (!playedUnder->isDecided(game.pocketedBalls()))
                return;
            // With nothing left to shoot for before a shot, the visit ends as a shot's would,
            // once the table rests, and a shot fired meanwhile is none of its.
            shot = 0;
        }
        stage = Stage::AfterShot;
        secondsSinceShot = 0.0;
    }
    if (stage != Stage::AfterShot)
        return;
    // The shot's own update counts: its world step is the first that moves the cue ball.
    secondsSinceShot += seconds;
    // At the time limit the visit ends even with balls still rolling. One that drops later, before
    // the next shot, is counted in the next visit as down before its shot.
    if (playedUnder->isAtRest(game) || secondsSinceShot >= kMostShotSeconds)
        endVisit(game);
}

bool Match::isBot(Side side) const
{
    return players.bots[index(side)];
}

std::string Match::nameOf(Side side) const
{
    if (namingOnScreen && players.you == side)
        return "You";
    return players.names[index(side)];
}

std::string Match::visitEndText(const Visit& visit, const std::string& numbers) const
{
    // The numbers are appended as they come, so the caller supplies the leading space and the
    // brackets, as in " (3, 11)".
    std::string text = "Visit " + std::to_string(visit.number) + " ends: " + nameOf(visit.side) +
                       " potted " + std::to_string(visit.downByShot.count()) + numbers;
    if (visit.cueBallPocketed)
        text += ", cue ball pocketed";
    return text;
}

std::string Match::visitResultText(const Visit& visit, const std::string& numbers) const
{
    return onScreen(
        [this, &visit, &numbers]
        {
            const std::string start = "Visit " + std::to_string(visit.number) + ": ";
            if (!visit.shot)
                return start + nameOf(visit.side) + " took no shot";
            return start + nameOf(visit.side) + " potted " +
                   std::to_string(visit.downByShot.count()) + numbers;
        });
}

std::string Match::nameWith(Side side, const std::string& verb) const
{
    // "You win", but "Bot wins" and "Player 1 wins".
    return nameOf(side) + " " + verb + (nameOf(side) == "You" ? "" : "s");
}

BallSet Match::firstContactsAllowed(const GameManager& game) const
{
    // Asks with the balls down at this moment, not those down at the visit's start, so a ball
    // pushed in before the shot already changes the answer.
    return playedUnder->firstContactsAllowed(toPlay, game.pocketedBalls());
}

BallSet Match::ballsThatLose(const GameManager& game) const
{
    return playedUnder->ballsThatLose(toPlay, game.pocketedBalls());
}

std::string Match::statusLine(bool botThinking) const
{
    // The rules write the line by calling back into this match for names, so the flag has to be
    // set before both turnText and the rules run.
    namingOnScreen = true;
    std::string line = playedUnder->statusLine(*this, turnText(botThinking));
    namingOnScreen = false;
    return line;
}

std::string Match::abandonedStatusLine() const
{
    namingOnScreen = true;
    std::string line = playedUnder->statusLine(
        *this, stage == Stage::Over ? playedUnder->resultText(*this) : "match abandoned");
    namingOnScreen = false;
    return line;
}

std::string Match::turnText(bool botThinking) const
{
    if (stage == Stage::Over)
    {
        // A match that starts again is about to be replaced on a fresh table, so the line promises
        // no new match.
        if (restart)
            return playedUnder->resultText(*this);
        const std::string next =
            players.racksByItself ? ", a new match follows" : ", Enter for a new match";
        return playedUnder->resultText(*this) + next;
    }
    if (stage == Stage::AfterShot)
        return "waiting for the balls to stop";
    const std::string name = nameOf(toPlay);
    // "You" comes back only while names are written for the screen, which statusLine arranges. The
    // side played from this window may itself be a bot, hence "your bot is thinking".
    if (name == "You")
        return isBot(toPlay) && botThinking ? "your bot is thinking" : "your turn";
    if (isBot(toPlay))
        return name + (botThinking ? " is thinking" : " to play");
    return name + " to play";
}

bool Match::isShotFired(const GameManager& game) const
{
    // Without the test for 0, a visit that can have no shot would count as shot at once, because
    // the game's count is at least 0.
    return shot > 0 && game.shotsFired() >= shot;
}

void Match::startVisit(const GameManager& game, Side side)
{
    toPlay = side;
    ++visits;
    stage = Stage::BeforeShot;
    downAtVisitStart = game.pocketedBalls();
    // With 4 shots fired so far, this visit's shot is number 5, and isShotFired turns true when
    // the game's count reaches 5.
    shot = game.shotsFired() + 1;
    secondsSinceShot = 0.0;
    secondsCueBallMoving = 0.0;
    std::cout << "Visit " << visits << ": " << nameOf(side) << " to play" << std::endl;
}

void Match::endVisit(const GameManager& game)
{
    Visit visit;
    visit.side = toPlay;
    visit.number = visits;
    visit.shot = isShotFired(game);
    // Reads broken before it is updated below, so only the match's first fired shot is the break;
    // a visit without a shot leaves the break due.
    visit.breakShot = visit.shot && !broken;
    visit.downBefore = downAtVisitStart;
    // Balls that went down before the shot were pushed by the cube (or left rolling by the
    // previous visit); the rules say what they count for.
    visit.downByShot = visit.shot ? game.ballsPocketedSinceShot(shot) : BallSet();
    // What is down now, less what the shot pocketed and what was down at the start. With 3 down at
    // the start, 3, 5 and 9 down now and 9 pocketed by the shot, this leaves 5.
    visit.downBeforeShot = game.pocketedBalls() - visit.downByShot - downAtVisitStart;
    visit.cueBallPocketed = visit.shot && game.cueBallPocketedSinceShot(shot);
    visit.firstContact = visit.shot ? game.firstContactSinceShot(shot) : BallSet();
    broken = broken || visit.shot;
    // The tallies are brought up to date before judging, because the rules are handed this match
    // and can read them. The run of empty visits is updated only afterwards.
    potted[index(toPlay)] += visit.downByShot.count();
    pottedBalls[index(toPlay)] = pottedBalls[index(toPlay)] | visit.downByShot;
    ++visitsEnded[index(toPlay)];

    VisitVerdict verdict = playedUnder->judge(*this, visit);
    for (MatchNews& told : verdict.news)
        news.push_back(std::move(told));
    // A ball pushed down before the shot also breaks the run of empty visits, though it is not
    // added to the side's potted balls.
    const bool anyDown = !(visit.downByShot | visit.downBeforeShot).empty();
    visitsWithoutPot = anyDown ? 0 : visitsWithoutPot + 1;
    // The rules' verdict comes before the stalemate limit, so a visit that decides the match gives
    // its own result even if it is the 30th in a row without a ball down.
    if (verdict.over)
    {
        won = verdict.winner;
        restart = verdict.startsAgain;
        finish(false);
    }
    else if (visitsWithoutPot >= kMostEmptyVisits)
    {
        // Asked before finish, which writes the rules' result text and passes the winner on.
        won = playedUnder->stalemate();
        finish(true);
    }
    else
    {
        // toPlay is still the side whose visit ended, so this has to come before startVisit
        // replaces it. A side that keeps the turn gets no such event.
        if (verdict.next != toPlay && !verdict.turnPassed.empty())
            news.push_back({MatchNews::Kind::Turn, turnPassedText(verdict)});
        startVisit(game, verdict.next);
    }
}

std::string Match::turnPassedText(const VisitVerdict& verdict) const
{
    return onScreen(
        [this, &verdict]
        {
            const std::string name = nameOf(verdict.next);
            return (name == "You" ? std::string("Your") : name + "'s") +
                   " turn: " + verdict.turnPassed;
        });
}

void Match::finish(bool stalemate)
{
    // Set before any result is written, since winner() gives nothing until the stage is Over. The
    // winner and the restart flag are set by the caller.
    stage = Stage::Over;
    if (stalemate)
        std::cout << "Stalemate: " << kMostEmptyVisits << " visits in a row without a ball down"
                  << std::endl;
    std::cout << playedUnder->resultText(*this) << std::endl;
    // The stalemate is the reason, told before the result it leads to.
    if (stalemate)
        news.push_back({MatchNews::Kind::Result, "Stalemate: " + std::to_string(kMostEmptyVisits) +
                                                     " visits in a row without a ball down"});
    // Only this event carries the winner and can count in a series; the stalemate event above
    // keeps the defaults of no winner and not counting.
    news.push_back({MatchNews::Kind::Result,
                    onScreen([this] { return playedUnder->resultText(*this); }), won, !restart});
}

std::string Match::saveState() const
{
    // restoreState reads these fields in the same order, so a change here needs the same change
    // there. The rules' state goes last because the reader hands them all that remains of the
    // line.
    StateWriter out;
    out.word("match");
    out.integer(static_cast<int>(firstToPlay));
    out.integer(static_cast<int>(toPlay));
    out.integer(static_cast<int>(stage));
    out.integer(visits);
    out.integer(visitsEnded[0]);
    out.integer(visitsEnded[1]);
    out.integer(potted[0]);
    out.integer(potted[1]);
    out.integer(visitsWithoutPot);
    // -1 stands both for a draw and for a match still going on; the saved stage tells them apart.
    out.integer(won ? static_cast<int>(*won) : -1);
    out.flag(restart);
    out.flag(broken);
    out.bits16(downAtVisitStart.toBits());
    out.integer(shot);
    out.doubleBits(secondsSinceShot);
    out.doubleBits(secondsCueBallMoving);
    out.word(playedUnder->saveState());
    return out.line();
}

std::string Match::restoreState(std::string_view text)
{
    // Read into a copy of the fields, and keep it only once the rules have taken theirs.
    StateReader in(text, kLongestStateText);
    constexpr int kMost = std::numeric_limits<int>::max();
    int breakerIndex = 0;
    int sideIndex = 0;
    int stageIndex = 0;
    int readVisits = 0;
    std::array<int, 2> readEnded{0, 0};
    std::array<int, 2> readPotted{0, 0};
    int readEmpty = 0;
    int winnerIndex = -1;
    bool readRestart = false;
    bool readBroken = false;
    std::uint16_t downBits = 0;
    int readShot = 0;
    double sinceShot = 0.0;
    double cueBallMoving = 0.0;
    in.expect("match");
    in.integer(breakerIndex, 0, 1, "breaker");
    in.integer(sideIndex, 0, 1, "side to play");
    in.integer(stageIndex, 0, static_cast<int>(Stage::Over), "stage");
    // Read before the two sides' ended visits, whose upper bound it is.
    in.integer(readVisits, 1, kMost, "visit number");
    in.integer(readEnded[0], 0, readVisits, "first side's visits");
    in.integer(readEnded[1], 0, readVisits, "second side's visits");
    in.integer(readPotted[0], 0, BallSet::kHighest, "first side's balls");
    in.integer(readPotted[1], 0, BallSet::kHighest, "second side's balls");
    // The limit itself is allowed, because a match that ended in stalemate is saved with the full
    // 30.
    in.integer(readEmpty, 0, kMostEmptyVisits, "visits without a ball down");
    in.integer(winnerIndex, -1, 1, "winner");
    in.flag(readRestart, "restart flag");
    in.flag(readBroken, "break flag");
    // The bits must survive the trip through BallSet unchanged; a bit that stands for no ball is
    // refused rather than dropped.
    if (in.bits16(downBits, "balls down at the visit's start") &&
        BallSet::fromBits(downBits).toBits() != downBits)
        in.fail("the balls down at the visit's start hold no such ball");
    in.integer(readShot, 0, kMost, "shot number");
    if (in.finiteDouble(sinceShot, "seconds since the shot") && sinceShot < 0.0)
        in.fail("the seconds since the shot are negative");
    if (in.finiteDouble(cueBallMoving, "seconds the cue ball moved") && cueBallMoving < 0.0)
        in.fail("the seconds the cue ball moved are negative");
    if (in.ok() && readEnded[0] + readEnded[1] > readVisits)
        in.fail("more visits ended than were started");
    if (in.ok() && stageIndex != static_cast<int>(Stage::Over) && (winnerIndex >= 0 || readRestart))
        in.fail("a match that goes on has no winner and no restart");
    if (!in.ok())
        return in.error();
    const std::string_view rulesText = in.rest();
    if (rulesText.empty())
        return "the text ends where the rules' state should be";
    // The last step that can report an error. It runs before the match's own fields are assigned,
    // so a refusal by the rules leaves those fields as they were.
    const std::string rulesError = playedUnder->restoreState(rulesText);
    if (!rulesError.empty())
        return std::string("the ") + playedUnder->name() + " rules: " + rulesError;

    firstToPlay = static_cast<Side>(breakerIndex);
    toPlay = static_cast<Side>(sideIndex);
    stage = static_cast<Stage>(stageIndex);
    visits = readVisits;
    visitsEnded = readEnded;
    potted = readPotted;
    visitsWithoutPot = readEmpty;
    won = winnerIndex < 0 ? std::nullopt : std::optional<Side>(static_cast<Side>(winnerIndex));
    restart = readRestart;
    broken = readBroken;
    downAtVisitStart = BallSet::fromBits(downBits);
    shot = readShot;
    secondsSinceShot = sinceShot;
    secondsCueBallMoving = cueBallMoving;
    return "";
}
