#pragma once

#include <optional>
#include <random>
#include <string>

struct ShotPlan;

/// How well the bot plays. Hard plays every shot as it planned it; the easier levels misjudge
/// the aim and the charge of each planned shot by random errors, as a player's hand would.
enum class BotLevel
{
    Easy,
    Normal,
    Hard,
};

/// The spread of a level's errors: standard deviations of a normal distribution, each error
/// cut off at kMostMisjudgement of them, so no error makes a deliberately silly shot.
struct Misjudgement
{
    /// Of the aim, radians.
    float aimRadians = 0.0f;
    /// Of the charge, as a fraction of the planned charge.
    float chargeFraction = 0.0f;
};

/// Errors beyond this many standard deviations are cut back to it.
constexpr float kMostMisjudgement = 2.5f;

/// Every level, easiest first.
constexpr BotLevel kBotLevels[] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

Misjudgement misjudgementOf(BotLevel level);
/// Turns `plan`'s aim and charge by `level`'s random errors, drawn from `random`; `aimAngle` is
/// the aim the plan turns from. Hard leaves the plan as it is and draws nothing.
void misjudge(ShotPlan& plan, BotLevel level, float aimAngle, std::mt19937& random);
/// "easy", "normal" or "hard".
const char* nameOf(BotLevel level);
/// The level called `name`, if one is.
std::optional<BotLevel> botLevelNamed(const std::string& name);
/// The levels' names, easiest first, each between `quote`s, as a list in words: "'easy', 'normal'
/// or 'hard'".
std::string botLevelNames(const char* quote = "'");
