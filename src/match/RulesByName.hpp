#pragma once

#include "match/RuleSet.hpp"

#include <memory>
#include <string>

/// The names of the two sets of rules.
inline constexpr char kRaceRules[] = "race";
inline constexpr char kEightBallRules[] = "eight-ball";
/// Every name some rules have, the default first.
inline constexpr const char* kRulesNames[] = {kRaceRules, kEightBallRules};
/// The name of the rules a match is played under when none is named: the race.
inline constexpr const char* kDefaultRules = kRaceRules;

/// A fresh set of the rules called `name` ("race" or "eight-ball"); null for a name that no
/// rules have.
std::unique_ptr<RuleSet> makeRules(const std::string& name);
/// Whether some rules are called `name`.
bool isRulesName(const std::string& name);
/// The names of every set of rules, for messages: "'race' or 'eight-ball'".
std::string rulesNames();
