#pragma once

#include "match/RuleSet.hpp"

#include <array>

/// The race to pocket the most balls. Each numbered ball that goes down from a visit's shot to
/// its end scores for the side; a ball that goes down during a visit before its shot scores for
/// the other side and passes the turn. A side that pockets with its shot, without pocketing the
/// cue ball, plays again. The match ends when every numbered ball is down, the higher score
/// winning; a stalemate ends it on the score as it stands.
class RaceRules : public RuleSet
{
public:
    const char* name() const override { return "race"; }
    /// Every ball, the cue ball and the cube slower than the cue ball's rest speed.
    bool isAtRest(const GameManager& game) const override;
    bool isDecided(BallSet down) const override { return down == BallSet::all(); }
    VisitVerdict judge(const Match& match, const Visit& visit) override;
    /// The higher score wins.
    std::optional<Side> stalemate() override { return leader(); }
    std::string resultText(const Match& match) const override;
    std::string statusLine(const Match& match, const std::string& turn) const override;
    /// Any ball in play.
    BallSet firstContactsAllowed(Side side, BallSet down) const override;
    /// A shot may touch nothing.
    bool isContactRequired() const override { return false; }
    /// None: every ball scores.
    BallSet ballsThatLose(Side, BallSet) const override { return BallSet(); }
    int score(Side side) const override { return scores[static_cast<std::size_t>(side)]; }
    /// "race" and the two scores.
    std::string saveState() const override;
    std::string restoreState(std::string_view text) override;

private:
    /// The side with the higher score; nothing when they are level.
    std::optional<Side> leader() const;
    /// Puts the window's lines for `visit` into `verdict`: the result, a foul, why the turn
    /// passed.
    static void tell(const Match& match, const Visit& visit, VisitVerdict& verdict);

    std::array<int, 2> scores{0, 0};
};
