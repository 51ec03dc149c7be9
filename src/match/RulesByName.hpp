#pragma once

#include "match/RuleSet.hpp"

#include <memory>
#include <string>

/// The name of the rules a match is played under when none is named: the race.
inline constexpr char kDefaultRules[] = "race";

/// A fresh set of the rules called `name` ("race" or "eight-ball"); null for a name that no
/// rules have.
std::unique_ptr<RuleSet> makeRules(const std::string& name);
/// Whether some rules are called `name`.
bool isRulesName(const std::string& name);
/// The names of every set of rules, for messages: "'race' or 'eight-ball'".
std::string rulesNames();
