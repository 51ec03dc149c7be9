#include "bot/BotLevel.hpp"

namespace
{
constexpr BotLevel kLevels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};
} // namespace

Misjudgement misjudgementOf(BotLevel level)
{
    switch (level)
    {
    case BotLevel::Easy:
        return Misjudgement{0.15f, 0.4f};
    case BotLevel::Normal:
        return Misjudgement{0.03f, 0.15f};
    case BotLevel::Hard:
        break;
    }
    return Misjudgement{};
}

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
    for (BotLevel level : kLevels)
    {
        if (name == nameOf(level))
            return level;
    }
    return std::nullopt;
}
