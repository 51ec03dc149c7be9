#include "match/RulesByName.hpp"

#include "match/EightBallRules.hpp"
#include "match/RaceRules.hpp"

namespace
{
/// Every set of rules by its name, the default first.
struct Entry
{
    const char* name;
    std::unique_ptr<RuleSet> (*make)();
};

const Entry kRules[] = {
    {"race", [] { return std::unique_ptr<RuleSet>(std::make_unique<RaceRules>()); }},
    {"eight-ball", [] { return std::unique_ptr<RuleSet>(std::make_unique<EightBallRules>()); }},
};
} // namespace

std::unique_ptr<RuleSet> makeRules(const std::string& name)
{
    for (const Entry& entry : kRules)
    {
        if (name == entry.name)
            return entry.make();
    }
    return nullptr;
}

bool isRulesName(const std::string& name)
{
    return makeRules(name) != nullptr;
}

std::string rulesNames()
{
    std::string text;
    for (std::size_t i = 0; i < std::size(kRules); ++i)
    {
        if (i > 0)
            text += i + 1 == std::size(kRules) ? " or " : ", ";
        text += std::string("'") + kRules[i].name + "'";
    }
    return text;
}
