#pragma once

#include "match/RuleSet.hpp"

#include <array>
#include <optional>
#include <string>

/// The two groups of eight-ball: the solids 1 to 7 and the stripes 9 to 15.
enum class Group
{
    Solids,
    Stripes,
};

/// Casual eight-ball on this table. The table is open after the break; from the next shot on,
/// the first side to pocket balls of only one group with a legal shot takes that group, the
/// other side the other. A legal shot's cue ball first touches a ball of the side's group (the
/// black once that group is cleared, any ball but the black on an open table), is not pocketed,
/// and no ball went down in the visit before the shot. A legal shot that pockets a ball of the
/// side's group (any ball on an open table) keeps the turn. A foul passes the turn and gives the
/// other side two visits. The black pocketed legally once the side's group is cleared wins; down
/// any other way it loses, except on the break, which starts the match again. A stalemate is a
/// draw.
class EightBallRules : public RuleSet
{
public:
    const char* name() const override { return "eight-ball"; }
    /// Every ball, the cue ball and the cube as good as stopped: a ball still rolling towards a
    /// pocket, or a cue ball creeping into a ball, belongs to the shot that set it going.
    bool isAtRest(const GameManager& game) const override;
    /// Once the black is down the match is decided.
    bool isDecided(BallSet down) const override { return down.contains(kBlack); }
    VisitVerdict judge(const Match& match, const Visit& visit) override;
    /// A draw.
    std::optional<Side> stalemate() override;
    std::string resultText(const Match& match) const override;
    /// "You: solids, 3 left   Bot: stripes, 5 left - your turn", with a second line for the
    /// last foul's visits or the result.
    std::string statusLine(const Match& match, const std::string& turn) const override;
    BallSet firstContactsAllowed(Side side, BallSet down) const override;
    bool isContactRequired() const override { return true; }
    /// The black, until the side's group is cleared.
    BallSet ballsThatLose(Side side, BallSet down) const override;
    /// The balls of the side's group that are down; 0 while the table is open.
    int score(Side side) const override;
    std::optional<BallSet> groupBallsOf(Side side) const override
    {
        const std::optional<Group> group = groupOf(side);
        return group ? std::optional<BallSet>(ballsOf(*group)) : std::nullopt;
    }

    /// The side's group; nothing while the table is open.
    std::optional<Group> groupOf(Side side) const;
    /// How the match ended, once it has: "black potted", "black potted early", "stalemate"...
    const std::string& endReason() const { return reason; }
    /// Fouls so far by `side`.
    int foulsOf(Side side) const { return fouls[static_cast<std::size_t>(side)]; }
    /// "eight-ball", the groups, the balls down, the fouls and the visits a foul gave, and how
    /// the match ended.
    std::string saveState() const override;
    std::string restoreState(std::string_view text) override;

    static constexpr int kBlack = 8;
    /// The balls of `group`.
    static BallSet ballsOf(Group group);

    /// How a match ends.
    static constexpr char kBlackPotted[] = "black potted";
    static constexpr char kBlackEarly[] = "black potted early";
    static constexpr char kBlackWithFoul[] = "black potted with a foul";
    static constexpr char kBlackBeforeShot[] = "black down before the shot";
    static constexpr char kStalemate[] = "stalemate";

private:
    /// Whether `side` has a group and every ball of it is in `down`.
    bool isOnTheBlack(Side side, BallSet down) const;
    /// Each side's group and what it has left, `separator` between the sides; "Table open"
    /// before the groups are taken.
    std::string standing(const Match& match, const char* separator) const;
    /// What went wrong with `visit`'s shot, in the order it happened; empty for a legal shot.
    std::string foulOf(const Visit& visit) const;
    /// Ends the match with `reason`, won by `winner`.
    VisitVerdict end(std::optional<Side> winner, const char* why);

    /// The first side's group once taken; the second side has the other.
    std::optional<Group> firstSideGroup;
    /// Every ball down at the end of the last visit judged.
    BallSet down;
    std::array<int, 2> fouls{0, 0};
    /// What the last foul was, "cue ball pocketed", while its visits last; the side that made it
    /// is the other of givenVisits.
    std::string lastFoul;
    /// The side the last foul gave two visits, and how many of them are left to start.
    Side givenVisits = Side::First;
    int foulVisitsLeft = 0;
    std::string reason;
    bool restart = false;
};
