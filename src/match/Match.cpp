#include "match/Match.hpp"

#include "game/GameManager.hpp"

#include <iostream>

Match::Match(const GameManager& game, MatchMode mode, Side breaker)
    : playedBy(mode), firstToPlay(breaker), toPlay(breaker)
{
    startVisit(game, breaker);
}

void Match::afterUpdate(const GameManager& game, float seconds)
{
    if (stage == Stage::BeforeShot)
    {
        // A cue ball that a mechanism or the cube keeps moving cannot be shot: after as long as
        // a shot may run, the visit ends without one.
        secondsCueBallMoving = game.whiteBall().isAtRest() ? 0.0 : secondsCueBallMoving + seconds;
        if (!isShotFired(game))
        {
            if (secondsCueBallMoving >= kMostShotSeconds)
            {
                endVisit(game);
                return;
            }
            if (!game.allPocketed())
                return;
            // With every ball down before a shot there is nothing left to shoot at: the visit
            // ends as a shot's would, once the table rests, and a shot fired meanwhile is none
            // of its.
            shot = 0;
        }
        stage = Stage::AfterShot;
        secondsSinceShot = 0.0;
    }
    if (stage != Stage::AfterShot)
        return;
    // The shot's own update counts: its world step is the first that moves the cue ball.
    secondsSinceShot += seconds;
    if (game.isTableAtRest() || secondsSinceShot >= kMostShotSeconds)
        endVisit(game);
}

std::optional<Side> Match::winner() const
{
    if (stage != Stage::Over || scores[0] == scores[1])
        return std::nullopt;
    return scores[0] > scores[1] ? Side::First : Side::Second;
}

bool Match::isBot(Side side) const
{
    switch (playedBy)
    {
    case MatchMode::VersusBot:
        return side == Side::Second;
    case MatchMode::VersusPlayer:
        return false;
    case MatchMode::BotAgainstBot:
        break;
    }
    return true;
}

std::string Match::nameOf(Side side) const
{
    const bool first = side == Side::First;
    switch (playedBy)
    {
    case MatchMode::VersusBot:
        return first ? "You" : "Bot";
    case MatchMode::VersusPlayer:
        return first ? "Player 1" : "Player 2";
    case MatchMode::BotAgainstBot:
        break;
    }
    return first ? "Bot 1" : "Bot 2";
}

std::string Match::statusLine(bool botThinking) const
{
    const std::string scores = nameOf(Side::First) + " " + std::to_string(score(Side::First)) +
                               "   " + nameOf(Side::Second) + " " +
                               std::to_string(score(Side::Second)) + "   - ";
    if (stage == Stage::Over)
    {
        const std::string next = playedBy == MatchMode::BotAgainstBot ? ", a new match follows"
                                                                      : ", Enter for a new match";
        return scores + resultText() + next;
    }
    if (stage == Stage::AfterShot)
        return scores + "waiting for the balls to stop";
    const std::string name = nameOf(toPlay);
    if (isBot(toPlay))
        return scores + name + (botThinking ? " is thinking" : " to play");
    if (playedBy == MatchMode::VersusBot)
        return scores + "your turn";
    return scores + name + " to play";
}

bool Match::isShotFired(const GameManager& game) const
{
    return shot > 0 && game.shotsFired() >= shot;
}

void Match::startVisit(const GameManager& game, Side side)
{
    toPlay = side;
    ++visits;
    stage = Stage::BeforeShot;
    pocketedAtVisitStart = game.pocketedCount();
    shot = game.shotsFired() + 1;
    secondsSinceShot = 0.0;
    secondsCueBallMoving = 0.0;
    std::cout << "Visit " << visits << ": " << nameOf(side) << " to play" << std::endl;
}

void Match::endVisit(const GameManager& game)
{
    // Balls that went down before the shot were pushed by the cube (or left rolling by the
    // previous visit): they score for the other side.
    const bool fired = isShotFired(game);
    const int byShot = fired ? game.pocketedSinceShot(shot) : 0;
    const int beforeShot = game.pocketedCount() - byShot - pocketedAtVisitStart;
    const bool cueBallIn = fired && game.cueBallPocketedSinceShot(shot);
    const Side other = otherSide(toPlay);
    scores[index(toPlay)] += byShot;
    scores[index(other)] += beforeShot;
    potted[index(toPlay)] += byShot;
    ++visitsEnded[index(toPlay)];

    std::cout << "Visit " << visits << " ends: " << nameOf(toPlay) << " potted " << byShot;
    if (cueBallIn)
        std::cout << ", cue ball pocketed";
    if (beforeShot > 0)
        std::cout << ", " << beforeShot << " down before the shot for " << nameOf(other);
    std::cout << ". Score: " << scoreText() << std::endl;

    visitsWithoutPot = byShot + beforeShot == 0 ? visitsWithoutPot + 1 : 0;
    if (game.allPocketed())
        finish(false);
    else if (visitsWithoutPot >= kMostEmptyVisits)
        finish(true);
    else
        startVisit(game, byShot > 0 && !cueBallIn && beforeShot == 0 ? toPlay : other);
}

void Match::finish(bool stalemate)
{
    stage = Stage::Over;
    if (stalemate)
        std::cout << "Stalemate: " << kMostEmptyVisits << " visits in a row without a ball down"
                  << std::endl;
    std::cout << resultText() << std::endl;
}

std::string Match::scoreText() const
{
    return nameOf(Side::First) + " " + std::to_string(scores[0]) + ", " + nameOf(Side::Second) +
           " " + std::to_string(scores[1]);
}

std::string Match::resultText() const
{
    const std::optional<Side> won = winner();
    if (!won)
        return "Draw " + std::to_string(scores[0]) + "-" + std::to_string(scores[1]);
    const Side lost = otherSide(*won);
    // "You win", but "Bot wins" and "Player 1 wins".
    const std::string verb =
        playedBy == MatchMode::VersusBot && *won == Side::First ? " win " : " wins ";
    return nameOf(*won) + verb + std::to_string(score(*won)) + "-" + std::to_string(score(lost));
}
