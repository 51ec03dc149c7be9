#include "app/CommandLine.hpp"

#include "common/Printable.hpp"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION must be defined by the build"
#endif

namespace
{
/// An option that takes a value, and where that value goes.
struct ValueOption
{
    const char* name;
    std::string CommandLine::*target;
};

const ValueOption kValueOptions[] = {
    {"--record", &CommandLine::recordPath},
    {"--replay", &CommandLine::replayPath},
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
                    return refuse("option '" + name + "' needs a FILE");
                value = argv[++i];
            }
            else if (argument.compare(0, name.size() + 1, name + "=") == 0)
                value = argument.substr(name.size() + 1);
            else
                continue;

            known = true;
            if (value.empty())
                return refuse("option '" + name + "' needs a FILE");
            std::string& target = result.*option.target;
            if (!target.empty())
                return refuse("option '" + name + "' given more than once");
            target = value;
            break;
        }
        if (known)
            continue;

        if (argument == "--demo" || argument == "--mute")
        {
            if (!setOnce(argument == "--demo" ? result.demo : result.mute))
                return refuse("option '" + argument + "' given more than once");
        }
        else if (argument.compare(0, 1, "-") == 0)
            return refuse("unrecognised option '" + printable(argument) + "'");
        else
            return refuse("unexpected argument '" + printable(argument) + "'");
    }

    if (result.demo && !result.replayPath.empty())
        return refuse("options '--demo' and '--replay' cannot be used together");
    return result;
}

std::string usage()
{
    return "Usage: velmora [--demo | --replay FILE] [--record FILE] [--mute]\n"
           "       velmora --help | --version\n"
           "\n"
           "A pool table seen from above: pot the fifteen balls with the cue ball, and push\n"
           "them about with the cube.\n"
           "\n"
           "Options:\n"
           "  --demo           watch the bot play; it racks again when the table is clear\n"
           "  --record FILE    write the controls of every update to FILE while playing\n"
           "  --replay FILE    play back a recording, then hand over to the keyboard\n"
           "  --mute           play without sound\n"
           "  --help           show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Keys: W/A/S/D move the cube, Q/E turn it, Left/Right aim, hold Space to charge and\n"
           "release it to shoot, Tab shows the physics outlines.\n";
}

std::string versionLine()
{
    return std::string("velmora ") + VELMORA_VERSION;
}
