/*
 * Scores a race and decides what follows each finished visit. judge() credits the balls that went
 * down, writes the console line, settles who plays next and hands the outcome to tell(), which
 * words it for the window. The two scores are what carries over from one visit to the next;
 * saveState() and restoreState() must agree on their order.
 */
#include "match/RaceRules.hpp"

#include "common/StateText.hpp"
#include "game/GameManager.hpp"
#include "match/Match.hpp"

#include <iostream>

namespace
{
/// "You 3, Bot 2".
std::string scoreText(const Match& match)
{
    return match.nameOf(Side::First) + " " + std::to_string(match.score(Side::First)) + ", " +
           match.nameOf(Side::Second) + " " + std::to_string(match.score(Side::Second));
}
} // namespace

bool RaceRules::isAtRest(const GameManager& game) const
{
    return game.isTableAtRest();
}

VisitVerdict RaceRules::judge(const Match& match, const Visit& visit)
{
    const int byShot = visit.downByShot.count();
    const int beforeShot = visit.downBeforeShot.count();
    const Side other = otherSide(visit.side);
    // The scores change before the console line and leader() read them. If First's shot pockets
    // two balls and one fell before it, First gains 2, Second gains 1 and the turn passes.
    scores[static_cast<std::size_t>(visit.side)] += byShot;
    scores[static_cast<std::size_t>(other)] += beforeShot;

    std::cout << match.visitEndText(visit);
    if (beforeShot > 0)
        std::cout << ", " << beforeShot << " down before the shot for " << match.nameOf(other);
    std::cout << ". Score: " << scoreText(match) << std::endl;

    VisitVerdict verdict;
    // Balls that go down together with the cue ball have already scored above; they just do not
    // keep the turn.
    const bool keepsTurn = byShot > 0 && !visit.cueBallPocketed && beforeShot == 0;
    verdict.next = keepsTurn ? visit.side : other;
    // tell() compares verdict.next with the visit's side, so the next side has to be set first.
    tell(match, visit, verdict);
    // downBefore leaves out this visit's own balls, so all three sets are joined.
    if ((visit.downBefore | visit.downBeforeShot | visit.downByShot) == BallSet::all())
    {
        verdict.over = true;
        verdict.winner = leader();
    }
    return verdict;
}

void RaceRules::tell(const Match& match, const Visit& visit, VisitVerdict& verdict)
{
    verdict.news.push_back({MatchNews::Kind::Visit, match.visitResultText(visit)});
    const int beforeShot = visit.downBeforeShot.count();
    const std::string foul = match.onScreen(
        [&match, &visit, beforeShot]
        {
            std::string why;
            if (visit.cueBallPocketed)
                why = "cue ball pocketed";
            if (beforeShot > 0)
                why += (why.empty() ? "" : ", ") + std::to_string(beforeShot) +
                       " down before the shot, for " + match.nameOf(otherSide(visit.side));
            // Empty when neither reason holds, and then no foul is reported.
            return why.empty() ? why : "Foul by " + match.nameOf(visit.side) + ": " + why;
        });
    if (!foul.empty())
        verdict.news.push_back({MatchNews::Kind::Foul, foul});
    if (verdict.next == visit.side)
        return;
    // The first reason that fits is given. The last branch means a shot that pocketed nothing,
    // since a scoring shot without a foul would have kept the turn.
    if (visit.cueBallPocketed)
        verdict.turnPassed = "cue ball pocketed";
    else if (beforeShot > 0)
        verdict.turnPassed = "balls down before the shot";
    else if (!visit.shot)
        verdict.turnPassed = "no shot";
    else
        verdict.turnPassed = "no ball down";
}

std::optional<Side> RaceRules::leader() const
{
    if (scores[0] == scores[1])
        return std::nullopt;
    return scores[0] > scores[1] ? Side::First : Side::Second;
}

std::string RaceRules::resultText(const Match& match) const
{
    const std::optional<Side> won = match.winner();
    if (!won)
        return "Draw " + std::to_string(scores[0]) + "-" + std::to_string(scores[1]);
    // The winner's score comes first: scores of 7 and 8 read "8-7" for Second.
    return match.nameWith(*won, "win") + " " + std::to_string(score(*won)) + "-" +
           std::to_string(score(otherSide(*won)));
}

std::string RaceRules::statusLine(const Match& match, const std::string& turn) const
{
    return match.nameOf(Side::First) + " " + std::to_string(scores[0]) + "   " +
           match.nameOf(Side::Second) + " " + std::to_string(scores[1]) + "   - " + turn;
}

BallSet RaceRules::firstContactsAllowed(Side side, BallSet down) const
{
    static_cast<void>(side);
    return BallSet::all() - down;
}

std::string RaceRules::saveState() const
{
    StateWriter out;
    out.word(name());
    out.integer(scores[0]);
    out.integer(scores[1]);
    return out.line();
}

std::string RaceRules::restoreState(std::string_view text)
{
    StateReader in(text, Match::kLongestStateText);
    // Read into a local pair, so that bad text leaves the running scores untouched.
    std::array<int, 2> read{0, 0};
    in.expect(name());
    in.integer(read[0], 0, BallSet::kHighest, "first side's score");
    in.integer(read[1], 0, BallSet::kHighest, "second side's score");
    // A ball scores for one side, so two scores within their own limits can still be impossible
    // together.
    if (in.ok() && read[0] + read[1] > BallSet::kHighest)
        in.fail("the scores add up to more balls than the table has");
    if (!in.finish())
        return in.error();
    scores = read;
    return "";
}
