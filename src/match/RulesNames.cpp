// The rules' names on their own, so that what reads a command line or a recording's header can
// check a name without the rules themselves.

#include "match/RulesByName.hpp"

#include <iterator>

bool isRulesName(const std::string& name)
{
    for (const char* known : kRulesNames)
    {
        if (name == known)
            return true;
    }
    return false;
}

std::string rulesNames()
{
    std::string text;
    for (std::size_t i = 0; i < std::size(kRulesNames); ++i)
    {
        if (i > 0)
            text += i + 1 == std::size(kRulesNames) ? " or " : ", ";
        text += std::string("'") + kRulesNames[i] + "'";
    }
    return text;
}
