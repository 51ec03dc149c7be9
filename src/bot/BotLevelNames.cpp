// The levels' names on their own, so that what reads a command line or a recording's header can
// check a name without the bot itself.

#include "bot/BotLevel.hpp"

#include <iterator>

const char* nameOf(BotLevel level)
{
    switch (level)
    {
    case BotLevel::Easy:
        return "easy";
    case BotLevel::Normal:
        return "normal";
    case BotLevel::Hard:
        break;
    }
    return "hard";
}

std::optional<BotLevel> botLevelNamed(const std::string& name)
{
    for (BotLevel level : kBotLevels)
    {
        if (name == nameOf(level))
            return level;
    }
    return std::nullopt;
}

std::string botLevelNames(const char* quote)
{
    std::string text;
    for (std::size_t i = 0; i < std::size(kBotLevels); ++i)
    {
        if (i > 0)
            text += i + 1 == std::size(kBotLevels) ? " or " : ", ";
        text += std::string(quote) + nameOf(kBotLevels[i]) + quote;
    }
    return text;
}
