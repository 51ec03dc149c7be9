#include "app/CommandLine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CommandLine parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "velmora");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}
} // namespace

TEST(CommandLine, NoArgumentsPlaysTheGameAsItIs)
{
    const CommandLine plain = parse({});
    EXPECT_EQ(plain.action, CommandLine::Action::Play);
    EXPECT_FALSE(plain.demo);
    EXPECT_FALSE(plain.mute);
    EXPECT_TRUE(plain.recordPath.empty());
    EXPECT_TRUE(plain.replayPath.empty());
    EXPECT_FALSE(plain.match.has_value());
    EXPECT_FALSE(waitsForUpdates(plain)) << "the game without options draws as fast as it can";
}

TEST(CommandLine, TheModesWeAddWaitForEachUpdateUnlessToldNotTo)
{
    const struct
    {
        std::vector<const char*> arguments;
        bool waits;
    } cases[] = {
        {{"--mute", "--record", "out.txt"}, false},
        {{"--demo"}, true},
        {{"--replay", "in.txt"}, true},
        {{"--versus", "bot"}, true},
        {{"--versus", "player"}, true},
        {{"--demo", "--versus", "bot"}, true},
        {{"--demo", "--no-wait"}, false},
        {{"--no-wait", "--replay=in.txt"}, false},
        {{"--versus", "player", "--no-wait"}, false},
        {{"--no-wait"}, false},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(waitsForUpdates(line), c.waits) << c.arguments.front();
    }
}

TEST(CommandLine, ReadsEveryOptionInEitherForm)
{
    const CommandLine spaced = parse({"--mute", "--record", "out.txt", "--replay", "in.txt"});
    EXPECT_EQ(spaced.action, CommandLine::Action::Play);
    EXPECT_TRUE(spaced.mute);
    EXPECT_FALSE(spaced.demo);
    EXPECT_EQ(spaced.recordPath, "out.txt");
    EXPECT_EQ(spaced.replayPath, "in.txt");

    const CommandLine joined = parse({"--record=a b.txt", "--demo"});
    EXPECT_EQ(joined.action, CommandLine::Action::Play);
    EXPECT_TRUE(joined.demo);
    EXPECT_EQ(joined.recordPath, "a b.txt");

    // A value that looks like an option is still the value: the file is named "--mute".
    EXPECT_EQ(parse({"--record", "--mute"}).recordPath, "--mute");
}

TEST(CommandLine, AMatchIsAgainstTheBotAtNormalUnlessToldOtherwise)
{
    const struct
    {
        std::vector<const char*> arguments;
        MatchMode mode;
        BotLevel level;
        const char* rules;
    } cases[] = {
        {{"--versus", "bot"}, MatchMode::VersusBot, BotLevel::Normal, "race"},
        {{"--bot-level=easy", "--versus=bot"}, MatchMode::VersusBot, BotLevel::Easy, "race"},
        {{"--versus", "player", "--mute"}, MatchMode::VersusPlayer, BotLevel::Normal, "race"},
        {{"--versus", "bot", "--demo", "--bot-level", "hard"},
         MatchMode::BotAgainstBot,
         BotLevel::Hard,
         "race"},
        {{"--versus", "bot", "--rules", "eight-ball"},
         MatchMode::VersusBot,
         BotLevel::Normal,
         "eight-ball"},
        {{"--rules=eight-ball", "--versus=player"},
         MatchMode::VersusPlayer,
         BotLevel::Normal,
         "eight-ball"},
        {{"--demo", "--versus", "bot", "--rules", "race"},
         MatchMode::BotAgainstBot,
         BotLevel::Normal,
         "race"},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        ASSERT_TRUE(line.match.has_value());
        EXPECT_EQ(*line.match, c.mode);
        EXPECT_EQ(line.botLevel, c.level);
        EXPECT_EQ(line.rules, c.rules);
    }
    EXPECT_FALSE(parse({"--demo"}).match.has_value()) << "plain --demo is no match";
}

TEST(CommandLine, HelpAndVersionWinOverEverythingAroundThem)
{
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::ShowHelp);
    EXPECT_EQ(parse({"--demo", "--version", "--bogus"}).action, CommandLine::Action::ShowVersion);
    EXPECT_EQ(versionLine().rfind("velmora ", 0), 0u);
    EXPECT_NE(usage().find("--replay FILE"), std::string::npos);
}

TEST(CommandLine, RefusesWithALineNamingWhatWasWrong)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "velmora: unrecognised option '--bogus'"},
        {{"-h"}, "velmora: unrecognised option '-h'"},
        {{"table.txt"}, "velmora: unexpected argument 'table.txt'"},
        {{"--record"}, "velmora: option '--record' needs a FILE"},
        {{"--replay="}, "velmora: option '--replay' needs a FILE"},
        {{"--demo", "--demo"}, "velmora: option '--demo' given more than once"},
        {{"--mute", "--mute"}, "velmora: option '--mute' given more than once"},
        {{"--no-wait", "--demo", "--no-wait"}, "velmora: option '--no-wait' given more than once"},
        {{"--no-wait=1"}, "velmora: unrecognised option '--no-wait=1'"},
        {{"--record", "a", "--record=b"}, "velmora: option '--record' given more than once"},
        {{"--demo", "--replay", "x"},
         "velmora: options '--demo' and '--replay' cannot be used together"},
        {{"--mute=yes"}, "velmora: unrecognised option '--mute=yes'"},
        {{"--versus"}, "velmora: option '--versus' needs 'bot' or 'player'"},
        {{"--versus", "cat"}, "velmora: option '--versus' takes 'bot' or 'player', not 'cat'"},
        {{"--versus", "bot", "--versus=bot"}, "velmora: option '--versus' given more than once"},
        {{"--versus", "bot", "--replay", "x"},
         "velmora: options '--versus' and '--replay' cannot be used together: a recording "
         "knows its own mode"},
        {{"--demo", "--versus", "player"},
         "velmora: options '--demo' and '--versus player' cannot be used together"},
        {{"--bot-level=easy"}, "velmora: option '--bot-level' needs '--versus bot'"},
        {{"--bot-level", "easy", "--versus", "player"},
         "velmora: option '--bot-level' needs '--versus bot'"},
        {{"--versus", "bot", "--bot-level", "expert"},
         "velmora: option '--bot-level' takes 'easy', 'normal' or 'hard', not 'expert'"},
        {{"--versus", "bot", "--bot-level"},
         "velmora: option '--bot-level' needs 'easy', 'normal' or 'hard'"},
        {{"--rules", "eight-ball"}, "velmora: option '--rules' needs '--versus'"},
        {{"--demo", "--rules=race"}, "velmora: option '--rules' needs '--versus'"},
        {{"--replay", "x", "--rules", "eight-ball"}, "velmora: option '--rules' needs '--versus'"},
        {{"--versus", "bot", "--rules", "snooker"},
         "velmora: option '--rules' takes 'race' or 'eight-ball', not 'snooker'"},
        {{"--versus", "bot", "--rules", "8ball\x1b"},
         "velmora: option '--rules' takes 'race' or 'eight-ball', not '8ball\\x1b'"},
        {{"--versus", "bot", "--rules"}, "velmora: option '--rules' needs 'race' or 'eight-ball'"},
        {{"--versus", "bot", "--rules=race", "--rules=race"},
         "velmora: option '--rules' given more than once"},
    };
    for (const Case& c : cases)
    {
        const CommandLine refused = parse(c.arguments);
        EXPECT_EQ(refused.action, CommandLine::Action::Refuse) << c.error;
        EXPECT_EQ(refused.error, c.error);
    }
}
