#include "app/CommandLine.hpp"

#include "common/Printable.hpp"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

namespace
{
/// The values of the options that take one, as given.
struct Values
{
    std::string record;
    std::string replay;
    std::string versus;
    std::string botLevel;
    std::string rules;
};

/// An option that takes a value, what the value is called in messages and where it goes.
struct ValueOption
{
    const char* name;
    const char* value;
    std::string Values::*target;
};

const ValueOption kValueOptions[] = {
    {"--record", "a FILE", &Values::record},
    {"--replay", "a FILE", &Values::replay},
    {"--versus", "'bot' or 'player'", &Values::versus},
    {"--bot-level", "'easy', 'normal' or 'hard'", &Values::botLevel},
    {"--rules", "'race' or 'eight-ball'", &Values::rules},
};

CommandLine withAction(CommandLine::Action action)
{
    CommandLine only;
    only.action = action;
    return only;
}

CommandLine refuse(std::string error)
{
    CommandLine refused = withAction(CommandLine::Action::Refuse);
    refused.error = "velmora: " + std::move(error);
    return refused;
}

/// Sets a flag option once; a second time is refused.
bool setOnce(bool& flag)
{
    if (flag)
        return false;
    flag = true;
    return true;
}
} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    Values values;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help")
            return withAction(CommandLine::Action::ShowHelp);
        if (argument == "--version")
            return withAction(CommandLine::Action::ShowVersion);

        bool known = false;
        for (const ValueOption& option : kValueOptions)
        {
            const std::string name = option.name;
            std::string value;
            if (argument == name)
            {
                if (i + 1 >= argc)
                    return refuse("option '" + name + "' needs " + option.value);
                value = argv[++i];
            }
            else if (argument.compare(0, name.size() + 1, name + "=") == 0)
                value = argument.substr(name.size() + 1);
            else
                continue;

            known = true;
            if (value.empty())
                return refuse("option '" + name + "' needs " + option.value);
            std::string& target = values.*option.target;
            if (!target.empty())
                return refuse("option '" + name + "' given more than once");
            target = value;
            break;
        }
        if (known)
            continue;

        if (bool* flag = argument == "--demo"      ? &result.demo
                         : argument == "--mute"    ? &result.mute
                         : argument == "--no-wait" ? &result.noWait
                                                   : nullptr)
        {
            if (!setOnce(*flag))
                return refuse("option '" + argument + "' given more than once");
        }
        else if (argument.compare(0, 1, "-") == 0)
            return refuse("unrecognised option '" + printable(argument) + "'");
        else
            return refuse("unexpected argument '" + printable(argument) + "'");
    }

    result.recordPath = values.record;
    result.replayPath = values.replay;
    const std::string& versus = values.versus;
    const std::string& botLevel = values.botLevel;
    if (result.demo && !result.replayPath.empty())
        return refuse("options '--demo' and '--replay' cannot be used together");
    if (!versus.empty())
    {
        if (versus != "bot" && versus != "player")
            return refuse("option '--versus' takes 'bot' or 'player', not '" + printable(versus) +
                          "'");
        if (!result.replayPath.empty())
            return refuse("options '--versus' and '--replay' cannot be used together: a "
                          "recording knows its own mode");
        if (result.demo && versus == "player")
            return refuse("options '--demo' and '--versus player' cannot be used together");
        if (versus == "player")
            result.match = MatchMode::VersusPlayer;
        else
            result.match = result.demo ? MatchMode::BotAgainstBot : MatchMode::VersusBot;
    }
    if (!botLevel.empty())
    {
        const std::optional<BotLevel> level = botLevelNamed(botLevel);
        if (!level)
            return refuse("option '--bot-level' takes 'easy', 'normal' or 'hard', not '" +
                          printable(botLevel) + "'");
        if (versus != "bot")
            return refuse("option '--bot-level' needs '--versus bot'");
        result.botLevel = *level;
    }
    if (!values.rules.empty())
    {
        if (!isRulesName(values.rules))
            return refuse("option '--rules' takes " + rulesNames() + ", not '" +
                          printable(values.rules) + "'");
        if (versus.empty())
            return refuse("option '--rules' needs '--versus'");
        result.rules = values.rules;
    }
    return result;
}

bool waitsForUpdates(const CommandLine& commandLine)
{
    const bool pacedByUs =
        commandLine.demo || commandLine.match.has_value() || !commandLine.replayPath.empty();
    return pacedByUs && !commandLine.noWait;
}

std::string usage()
{
    return "Usage: velmora [--demo | --replay FILE] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora [--demo] --versus bot [--bot-level LEVEL] [--rules RULES]\n"
           "               [--record FILE] [--mute] [--no-wait]\n"
           "       velmora --versus player [--rules RULES] [--record FILE] [--mute] [--no-wait]\n"
           "       velmora --help | --version\n"
           "\n"
           "A pool table seen from above: pot the fifteen balls with the cue ball, and push\n"
           "them about with the cube.\n"
           "\n"
           "Options:\n"
           "  --demo             watch the bot play; it racks again when the table is clear\n"
           "  --versus bot       play a match against the bot; with --demo, watch the bot\n"
           "                     play both sides, one match after another\n"
           "  --versus player    play a match against a friend at the same keyboard\n"
           "  --bot-level LEVEL  the bot's strength in a match: easy, normal (the default)\n"
           "                     or hard\n"
           "  --rules RULES      what a match is played for: race (the default: the most\n"
           "                     balls wins) or eight-ball (solids against stripes, the\n"
           "                     black last)\n"
           "  --record FILE      write the controls of every update to FILE while playing\n"
           "  --replay FILE      play back a recording (a match as a match), then hand over\n"
           "                     to the keyboard\n"
           "  --mute             play without sound\n"
           "  --no-wait          draw as fast as the machine allows; without it, the demo,\n"
           "                     a match and a replay draw once per update and sleep between\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Keys: W/A/S/D move the cube, Q/E turn it, Left/Right aim, hold Space to charge and\n"
           "release it to shoot, Tab shows the physics outlines. In a match, the sides take\n"
           "visits of one shot each; Enter starts a new match once one is over.\n";
}

std::string versionLine()
{
    return std::string("velmora ") + VELMORA_VERSION;
}
