/*
 * Decides what a finished visit means in a match of solids against stripes. Given a visit, judge
 * works out the foul from the state at the shot, then updates the balls down and the groups,
 * prints and collects the news, and returns either the match's end or whose turn is next. Later
 * queries such as the score, the status line and the allowed first contacts read the state it
 * leaves. That state can be saved to one line and restored.
 */
#include "match/EightBallRules.hpp"

#include "common/StateText.hpp"
#include "game/GameManager.hpp"
#include "match/Match.hpp"

#include <iostream>
#include <limits>
#include <utility>
#include <vector>

namespace
{
constexpr std::size_t indexOf(Side side)
{
    return static_cast<std::size_t>(side);
}

const char* nameOf(Group group)
{
    return group == Group::Solids ? "solids" : "stripes";
}

Group otherGroup(Group group)
{
    return group == Group::Solids ? Group::Stripes : Group::Solids;
}

/// "a solid", "a stripe" or "the black": the first of `balls` that breaks the rule.
std::string describe(BallSet balls)
{
    if (balls.contains(EightBallRules::kBlack))
        return "the black";
    // With the black ruled out, the lowest number names the whole set, so a simultaneous contact
    // with 3 and 11 reads "a solid". The set must not be empty; foulOf handles that case before
    // calling.
    return EightBallRules::ballsOf(Group::Solids).contains(balls.lowest()) ? "a solid" : "a stripe";
}

/// " (3, 11)": the numbers of `balls`, or nothing for none.
std::string numbersOf(BallSet balls)
{
    std::string text;
    for (int number = BallSet::kLowest; number <= BallSet::kHighest; ++number)
    {
        if (balls.contains(number))
            text += (text.empty() ? " (" : ", ") + std::to_string(number);
    }
    return text.empty() ? text : text + ")";
}
} // namespace

bool EightBallRules::isAtRest(const GameManager& game) const
{
    return game.isTableStill();
}

BallSet EightBallRules::ballsOf(Group group)
{
    return group == Group::Solids ? BallSet::range(1, kBlack - 1)
                                  : BallSet::range(kBlack + 1, BallSet::kHighest);
}

// Only the first side's group is stored and the second's is derived from it, so the two cannot
// come to hold the same group. No value means the table is still open.
std::optional<Group> EightBallRules::groupOf(Side side) const
{
    if (!firstSideGroup)
        return std::nullopt;
    return side == Side::First ? *firstSideGroup : otherGroup(*firstSideGroup);
}

// True once the whole group of the side is in `balls`. The caller passes the set so that judge can
// ask about the moment of the shot rather than the present; on an open table nobody is on the
// black.
bool EightBallRules::isOnTheBlack(Side side, BallSet balls) const
{
    const std::optional<Group> group = groupOf(side);
    return group && (ballsOf(*group) - balls).empty();
}

// On an open table everything still up but the black may be hit first; later it is the side's own
// group, and the black alone once that group is down. Subtracting `balls` keeps out those already
// pocketed.
BallSet EightBallRules::firstContactsAllowed(Side side, BallSet balls) const
{
    const std::optional<Group> group = groupOf(side);
    if (!group)
        return BallSet::all() - BallSet::of(kBlack) - balls;
    if (isOnTheBlack(side, balls))
        return BallSet::of(kBlack) - balls;
    return ballsOf(*group) - balls;
}

// Covers the black going down by itself: it costs the match until the side's group is cleared. A
// foul with it loses as well, but judge decides that separately.
BallSet EightBallRules::ballsThatLose(Side side, BallSet balls) const
{
    return isOnTheBlack(side, balls) ? BallSet() : BallSet::of(kBlack);
}

// Counts the balls of the side's group that are down, whichever side pocketed them, so taking a
// group can bring in balls from earlier visits.
int EightBallRules::score(Side side) const
{
    const std::optional<Group> group = groupOf(side);
    return group ? (ballsOf(*group) & down).count() : 0;
}

// Joins every offence of the visit with commas, or returns an empty string for a clean one. It
// reads the groups through firstContactsAllowed, so judge must call it before a group is taken, or
// an open table shot would be measured against the new group.
std::string EightBallRules::foulOf(const Visit& visit) const
{
    std::string found;
    const auto add = [&found](const std::string& what)
    { found += (found.empty() ? "" : ", ") + what; };
    const int early = visit.downBeforeShot.count();
    if (early == 1)
        add("a ball down before the shot");
    else if (early > 1)
        add(std::to_string(early) + " balls down before the shot");
    // Without a shot there is no contact or cue ball to judge, so only balls down early can count.
    if (!visit.shot)
        return found;
    const BallSet allowed =
        firstContactsAllowed(visit.side, visit.downBefore | visit.downBeforeShot);
    // A shot that meets a ball it may hit and another in the same step goes to the shooter.
    if (visit.firstContact.empty())
        add("no ball hit");
    else if ((visit.firstContact & allowed).empty())
        add("first contact with " + describe(visit.firstContact));
    if (visit.cueBallPocketed)
        add("cue ball pocketed");
    return found;
}

VisitVerdict EightBallRules::judge(const Match& match, const Visit& visit)
{
    const Side side = visit.side;
    const Side other = otherSide(side);
    const BallSet atShot = visit.downBefore | visit.downBeforeShot;
    // This and the foul are settled before `down` and the groups change. If a shot pockets the
    // last solid together with the black, the solid is missing from atShot, so the side was not
    // yet on the black and loses.
    const bool onTheBlack = isOnTheBlack(side, atShot);
    const std::string foul = foulOf(visit);
    // Must precede the printing below, because standing counts the balls left from `down`.
    down = atShot | visit.downByShot;
    const bool blackDown =
        visit.downByShot.contains(kBlack) || visit.downBeforeShot.contains(kBlack);

    // From the shot after the break, a legal shot that pockets balls of one group only takes
    // that group.
    const BallSet solids = visit.downByShot & ballsOf(Group::Solids);
    const BallSet stripes = visit.downByShot & ballsOf(Group::Stripes);
    // The last condition holds when exactly one group had balls pocketed: 3 and 5 take the solids,
    // while 3 and 11 leave the table open.
    const bool takes = !firstSideGroup && visit.shot && !visit.breakShot && foul.empty() &&
                       !blackDown && solids.empty() != stripes.empty();
    if (takes)
    {
        const Group taken = solids.empty() ? Group::Stripes : Group::Solids;
        // Stored from the first side's view: if the second side takes stripes, the first side gets
        // solids.
        firstSideGroup = side == Side::First ? taken : otherGroup(taken);
    }

    std::cout << match.visitEndText(visit, numbersOf(visit.downByShot));
    if (!visit.downBeforeShot.empty())
        std::cout << ", " << visit.downBeforeShot.count() << " down before the shot";
    std::cout << ". " << standing(match, "; ") << std::endl;
    if (takes)
        std::cout << match.nameWith(side, "take") << " " << nameOf(*groupOf(side)) << ", "
                  << match.nameOf(other) << " " << nameOf(*groupOf(other)) << std::endl;
    // The black pocketed by the break shot starts the match again, so a foul on that same shot is
    // neither counted nor announced. A black that was down before the shot does not qualify and
    // goes on to lose the match.
    const bool breakBlack = visit.breakShot && visit.downByShot.contains(kBlack);
    if (!foul.empty() && !breakBlack)
    {
        ++fouls[indexOf(side)];
        std::cout << "Foul by " << match.nameOf(side) << ": " << foul << std::endl;
    }
    std::vector<MatchNews> news;
    news.push_back(
        {MatchNews::Kind::Visit, match.visitResultText(visit, numbersOf(visit.downByShot))});
    if (takes)
        news.push_back({MatchNews::Kind::Group, match.onScreen(
                                                    [&]
                                                    {
                                                        return match.nameWith(side, "take") + " " +
                                                               nameOf(*groupOf(side)) + ", " +
                                                               match.nameOf(other) + " " +
                                                               nameOf(*groupOf(other));
                                                    })});
    if (!foul.empty() && !breakBlack)
        news.push_back(
            {MatchNews::Kind::Foul,
             match.onScreen([&] { return "Foul by " + match.nameOf(side) + ": " + foul; })});

    if (blackDown)
    {
        if (breakBlack)
        {
            restart = true;
            VisitVerdict again;
            again.news = std::move(news);
            again.over = true;
            again.startsAgain = true;
            again.next = side;
            return again;
        }
        VisitVerdict ended;
        // The order picks the reason. A black down before the shot is also a foul in foulOf, so it
        // has to be tested first to get its own wording; only a black without a foul is then
        // judged by whether the side's group was cleared.
        if (visit.downBeforeShot.contains(kBlack))
            ended = end(other, kBlackBeforeShot);
        else if (!foul.empty())
            ended = end(other, kBlackWithFoul);
        else if (!onTheBlack)
            ended = end(other, kBlackEarly);
        else
            ended = end(side, kBlackPotted);
        ended.news = std::move(news);
        return ended;
    }

    VisitVerdict verdict;
    verdict.news = std::move(news);
    if (!foul.empty())
    {
        // A foul returns early, before the countdown below, and overwrites any visits left from an
        // earlier foul: a side that fouls during its own two visits hands two fresh ones to the
        // other.
        lastFoul = foul;
        givenVisits = other;
        foulVisitsLeft = 2;
        verdict.next = other;
        verdict.turnPassed = "two visits after the foul";
        return verdict;
    }
    // A legal shot keeps the turn with a ball of the side's group, or any ball on an open table.
    const std::optional<Group> group = groupOf(side);
    // Looked up after a group may have been taken, so the balls that won the group also keep the
    // turn.
    const BallSet own = group ? visit.downByShot & ballsOf(*group) : visit.downByShot;
    const bool keepsTurn = visit.shot && !own.empty();
    // The first of a foul's two visits is followed by the second whatever it brings.
    const bool secondVisitDue = givenVisits == side && foulVisitsLeft == 2;
    if (givenVisits == side && foulVisitsLeft > 0)
        --foulVisitsLeft;
    verdict.next = keepsTurn || secondVisitDue ? side : other;
    if (!visit.shot)
        verdict.turnPassed = "no shot";
    else if (group)
        verdict.turnPassed =
            std::string("no ") + (*group == Group::Solids ? "solid" : "stripe") + " down";
    else
        verdict.turnPassed = "no ball down";
    // Clears the count and the foul's text together, so after a visit that does not end the match,
    // statusLine finds a foul text only while one or two visits remain.
    if (verdict.next != side || foulVisitsLeft == 0)
    {
        foulVisitsLeft = 0;
        lastFoul.clear();
    }
    return verdict;
}

// Stores the reason for resultText to show later. The verdict comes back without news, which judge
// adds.
VisitVerdict EightBallRules::end(std::optional<Side> winner, const char* why)
{
    reason = why;
    VisitVerdict verdict;
    verdict.over = true;
    verdict.winner = winner;
    return verdict;
}

std::optional<Side> EightBallRules::stalemate()
{
    reason = kStalemate;
    return std::nullopt;
}

std::string EightBallRules::resultText(const Match& match) const
{
    // Comes before the winner is looked at, so that a restart is not worded as a draw.
    if (restart)
        return "Black potted on the break: the match starts again, " +
               match.nameOf(match.breaker()) + " to break";
    const std::optional<Side> won = match.winner();
    if (!won)
        return "Draw: " + reason;
    return match.nameWith(*won, "win") + ": " + reason;
}

// Balls left are the group minus `down`, so a side with none left is shown as on the black, even
// after the black itself has gone down.
std::string EightBallRules::standing(const Match& match, const char* separator) const
{
    if (!firstSideGroup)
        return "Table open";
    std::string text;
    for (Side side : {Side::First, Side::Second})
    {
        const Group group = *groupOf(side);
        const int left = (ballsOf(group) - down).count();
        text += (side == Side::First ? "" : separator) + match.nameOf(side) + ": " + nameOf(group) +
                ", " + (left > 0 ? std::to_string(left) + " left" : std::string("on the black"));
    }
    return text;
}

std::string EightBallRules::statusLine(const Match& match, const std::string& turn) const
{
    const std::string standings = standing(match, "   ");
    if (match.isOver())
        return standings + "\n" + turn;
    if (lastFoul.empty())
        return standings + " - " + turn;
    // Visits go to the opponent of the side that fouled, so the offender is found as the other
    // side of givenVisits.
    const std::string visits = foulVisitsLeft == 2 ? " - two visits for " : " - second visit for ";
    return standings + " - " + turn + "\nFoul by " + match.nameOf(otherSide(givenVisits)) + ": " +
           lastFoul + visits + match.nameOf(givenVisits);
}

// The order of the fields is the format: restoreState reads them back in the same sequence, so a
// change here needs the same change there. An open table is written as -1.
std::string EightBallRules::saveState() const
{
    StateWriter out;
    out.word(name());
    out.integer(firstSideGroup ? static_cast<int>(*firstSideGroup) : -1);
    out.bits16(down.toBits());
    out.integer(fouls[0]);
    out.integer(fouls[1]);
    out.text(lastFoul);
    out.integer(static_cast<int>(givenVisits));
    out.integer(foulVisitsLeft);
    out.text(reason);
    out.flag(restart);
    return out.line();
}

// Reads everything into locals and assigns the members only after finish succeeds, so a faulty
// text leaves the rules as they were.
std::string EightBallRules::restoreState(std::string_view text)
{
    StateReader in(text, Match::kLongestStateText);
    int group = -1;
    std::uint16_t downBits = 0;
    std::array<int, 2> readFouls{0, 0};
    std::string readFoul;
    int given = 0;
    int visitsLeft = 0;
    std::string readReason;
    bool readRestart = false;
    in.expect(name());
    in.integer(group, -1, 1, "first side's group");
    // Bits that do not survive the trip through BallSet stand for no ball, so a difference reveals
    // a damaged value.
    if (in.bits16(downBits, "balls down") && BallSet::fromBits(downBits).toBits() != downBits)
        in.fail("the balls down hold no such ball");
    in.integer(readFouls[0], 0, std::numeric_limits<int>::max(), "first side's fouls");
    in.integer(readFouls[1], 0, std::numeric_limits<int>::max(), "second side's fouls");
    in.text(readFoul, "last foul");
    in.integer(given, 0, 1, "side given visits");
    in.integer(visitsLeft, 0, 2, "visits given left");
    in.text(readReason, "end reason");
    in.flag(readRestart, "restart flag");
    if (!in.finish())
        return in.error();
    // The range checks above make this cast and the one to Side valid; -1 turns back into an open
    // table.
    firstSideGroup = group < 0 ? std::nullopt : std::optional<Group>(static_cast<Group>(group));
    down = BallSet::fromBits(downBits);
    fouls = readFouls;
    lastFoul = readFoul;
    givenVisits = static_cast<Side>(given);
    foulVisitsLeft = visitsLeft;
    reason = readReason;
    restart = readRestart;
    return "";
}
