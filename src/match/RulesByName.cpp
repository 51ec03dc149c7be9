/*
 * Makes a new rule set, owned by the caller, from its exact name; unknown names give null.
 */
#include "match/RulesByName.hpp"

#include "match/EightBallRules.hpp"
#include "match/RaceRules.hpp"

std::unique_ptr<RuleSet> makeRules(const std::string& name)
{
    if (name == kRaceRules)
        return std::make_unique<RaceRules>();
    if (name == kEightBallRules)
        return std::make_unique<EightBallRules>();
    return nullptr;
}
