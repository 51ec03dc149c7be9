/*
 * Turns the program's arguments into one `CommandLine`, in two stages. The loop in
 * `parseCommandLine` stores option values as raw text in `Values` and sets flags directly in the
 * result; the checks on how options combine run after it, so they do not depend on the order of
 * the arguments. `readNetworkOptions` has to come before the checks of the bot's level and the
 * rules, because these ask whether the result already hosts or joins. The functions at the end
 * derive the network setup and the pacing from a finished result.
 */
#include "app/CommandLine.hpp"

#include "common/Printable.hpp"
#include "net/JoinCode.hpp"
#include "net/PlayerName.hpp"

#include <vector>

namespace
{
/// The values of the options that take one, as given.
struct Values
{
    // An empty string means the option was not given. That holds because the loop refuses an empty
    // value for the options in the table; `--host` may be empty and is therefore an optional.
    std::string record;
    std::string replay;
    std::string versus;
    std::string botLevel;
    std::string rules;
    std::string join;
    std::string code;
    std::string name;
    std::string relay;
    /// The value of `--host`, empty when it came without one; none without `--host`.
    std::optional<std::string> host;
    /// An invite given alone, without `--join`.
    std::string invite;
};

/// An option that takes a value, what the value is called in messages and where it goes.
struct ValueOption
{
    const char* name;
    std::string value;
    // A pointer to the member, so one loop can store any option's value in its own field of
    // `Values`.
    std::string Values::*target;
};

/// Every option that takes a value. The levels' and the rules' names come from their own lists.
const std::vector<ValueOption>& valueOptions()
{
    // Built once, on the first call, and shared by later calls, since the loop asks for the table
    // again for each argument it looks up.
    static const std::vector<ValueOption> options = {
        {"--record", "a FILE", &Values::record},
        {"--replay", "a FILE", &Values::replay},
        {"--versus", "'bot' or 'player'", &Values::versus},
        {"--bot-level", botLevelNames(), &Values::botLevel},
        {"--rules", rulesNames(), &Values::rules},
        {"--join", "an ADDRESS[:PORT] or an INVITE", &Values::join},
        {"--code", "a CODE", &Values::code},
        {"--name", "a NAME", &Values::name},
        {"--relay", "a HOST:PORT", &Values::relay},
    };
    return options;
}

CommandLine withAction(CommandLine::Action action)
{
    // Starts from a fresh object, so options read before a help request or a refusal do not show
    // in what is returned.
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

/// Reads the relay's address, whose port must be given, as "HOST:PORT" or "[IPV6]:PORT": "" or
/// why it is refused.
std::string readRelay(const std::string& text, NetAddress& relay)
{
    // The last colon is taken because an IPv6 address has colons of its own. In "[::1]:4000" the
    // digits after it are the port; in "[::1]" what follows is "1]", which is not all digits, so
    // the port counts as missing.
    const std::size_t colon = text.rfind(':');
    const bool hasPort = colon != std::string::npos && colon + 1 < text.size() &&
                         text.find_first_not_of("0123456789", colon + 1) == std::string::npos;
    if (!hasPort)
        return "option '--relay' takes HOST:PORT, with the relay's port, not '" + printable(text) +
               "'";
    // The port is checked first because this parser also serves `--join`, where the port may be
    // left out.
    if (const std::string reason = parseJoinAddress(text, relay); !reason.empty())
        return "option '--relay' takes HOST:PORT: " + reason;
    return "";
}

/// Reads the options of a network match into `result`: "" or why they are refused, without the
/// game's name. `--rules` and `--bot-level` are checked with the match's options.
std::string readNetworkOptions(Values values, CommandLine& result)
{
    // An invite given alone is treated as the value of `--join` from here on. `values` is a copy,
    // so the caller's `values.join` stays empty, and later checks have to look at `result.join`
    // instead.
    if (!values.invite.empty())
    {
        if (!values.join.empty())
            return "an invite and option '--join' cannot be used together";
        values.join = values.invite;
    }
    const bool hosting = values.host.has_value();
    // A joiner with only the relay gives it and the code, and no address.
    const bool joinsThroughRelay = !hosting && values.join.empty() && !values.relay.empty();
    const bool joining = !values.join.empty() || joinsThroughRelay;
    const bool invited = !values.join.empty() && isInviteLink(values.join);
    if (hosting && !values.join.empty())
        return "options '--host' and '--join' cannot be used together";
    // The option that messages name as the cause of a conflict; an invite given alone is reported
    // as `--join`.
    const std::string network = hosting ? "--host" : joinsThroughRelay ? "--relay" : "--join";
    // Comes before the general check for a missing code, so someone who gave only `--relay` is
    // told about both ways to use it rather than about `--join`.
    if (joinsThroughRelay && values.code.empty())
        return "option '--relay' needs '--host', or '--code' with the code the host shows to join "
               "through the relay";
    if ((hosting || joining) && !values.versus.empty())
        return "options '" + network +
               "' and '--versus' cannot be used together: a network match is a match of its own";
    if ((hosting || joining) && !values.replay.empty())
        return "options '" + network + "' and '--replay' cannot be used together";
    // Also refuses `--code` beside `--host`, since hosting is not joining.
    if (!values.code.empty() && !joining)
        return "option '--code' needs '--join' or '--relay'";
    if (invited && !values.code.empty())
        return "option '--code' cannot be used with an invite: the invite holds the code";
    if (joining && !invited && values.code.empty())
        return "option '--join' needs '--code' with the code the host shows";
    if (!values.name.empty() && !hosting && !joining)
        return "option '--name' needs '--host' or '--join'";

    if (hosting)
    {
        // A bare `--host` arrives here as an empty string and is parsed like any other value.
        NetAddress address;
        if (const std::string reason = parseHostAddress(*values.host, address); !reason.empty())
            return "option '--host' takes [[ADDRESS:]PORT]: " + reason;
        result.host = address;
    }
    // Read before the invite, whose relay is used only if `result.relay` is still unset.
    if (!values.relay.empty())
    {
        NetAddress relay;
        if (const std::string reason = readRelay(values.relay, relay); !reason.empty())
            return reason;
        result.relay = relay;
    }
    if (invited)
    {
        Invite invite;
        if (const std::string reason = readInvite(values.join, invite); !reason.empty())
            return reason;
        // An invite with only the relay leads there alone, with no address of the host; a relay
        // given with '--relay' takes the place of the invite's.
        result.join = invite.addresses.empty() ? NetAddress{} : invite.addresses.front();
        result.code = invite.code;
        if (!result.relay)
            result.relay = invite.relay;
        // Kept whole because `join` holds just the first address; `networkSettings` passes the
        // full list on as candidates.
        result.invite = invite;
    }
    else if (joining)
    {
        // Through the relay alone, `join` is still set, with an empty host, because
        // `playsOverNetwork` recognises a joiner by `join` having a value.
        NetAddress address;
        if (joinsThroughRelay)
            address.host.clear();
        else if (const std::string reason = parseJoinAddress(values.join, address); !reason.empty())
            return "option '--join' takes ADDRESS[:PORT]: " + reason;
        result.join = address;
        const std::optional<std::string> code = canonicalJoinCode(values.code);
        if (!code)
            return "option '--code' takes the host's code of " + std::to_string(kJoinCodeLength) +
                   " letters and digits, as KX7-M4Q-R2P, not '" + printable(values.code) + "'";
        result.code = *code;
    }
    if (!values.name.empty())
    {
        if (!isPlayerName(values.name))
            return "option '--name' takes 1 to " + std::to_string(kLongestPlayerName) +
                   " printable ASCII characters without a space at either end, not '" +
                   printable(values.name) + "'";
        result.name = values.name;
    }
    return "";
}
} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine result;
    Values values;
    for (int i = 1; i < argc; ++i)
    {
        // Arguments are handled strictly from left to right: `--help` before an unknown option
        // shows the help, while an unknown option before `--help` is refused.
        const std::string argument = argv[i];
        if (argument == "--help")
            return withAction(CommandLine::Action::ShowHelp);
        if (argument == "--version")
            return withAction(CommandLine::Action::ShowVersion);

        // --host may come without a value, so it takes the next argument only when that is no
        // option.
        const std::string hostName = "--host";
        // Comparing with the equals sign included keeps a longer name that merely starts with
        // `--host` from matching.
        if (argument == hostName || argument.compare(0, hostName.size() + 1, hostName + "=") == 0)
        {
            if (values.host)
                return refuse("option '--host' given more than once");
            // `--host=` and a bare `--host` both store an empty value. Having a value at all marks
            // the option as given, which is how a repeat is noticed even when the first had no
            // value.
            if (argument != hostName)
                values.host = argument.substr(hostName.size() + 1);
            else if (i + 1 < argc && std::string(argv[i + 1]).compare(0, 2, "--") != 0)
                values.host = argv[++i];
            else
                values.host = "";
            continue;
        }

        bool known = false;
        for (const ValueOption& option : valueOptions())
        {
            const std::string name = option.name;
            std::string value;
            if (argument == name)
            {
                if (i + 1 >= argc)
                    return refuse("option '" + name + "' needs " + option.value);
                // The next argument is taken whatever it looks like, unlike for `--host`:
                // `--record --mute` records to a file called "--mute" and mutes nothing.
                value = argv[++i];
            }
            else if (argument.compare(0, name.size() + 1, name + "=") == 0)
                value = argument.substr(name.size() + 1);
            else
                continue;

            known = true;
            // Refusing an empty value also keeps the repeat check below working, since that check
            // takes a non-empty target to mean the option was seen before.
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

        // Picks the field that belongs to the flag, or null when the argument is no flag, which
        // leads on to the refusals and the invite below. A second invite ends as an unexpected
        // argument.
        if (bool* flag = argument == "--demo"           ? &result.demo
                         : argument == "--menu"         ? &result.menu
                         : argument == "--mute"         ? &result.mute
                         : argument == "--no-wait"      ? &result.noWait
                         : argument == "--no-mouse-aim" ? &result.noMouseAim
                         : argument == "--no-aim-guide" ? &result.noAimGuide
                                                        : nullptr)
        {
            if (!setOnce(*flag))
                return refuse("option '" + argument + "' given more than once");
        }
        else if (argument.compare(0, 1, "-") == 0)
            return refuse("unrecognised option '" + printable(argument) + "'");
        else if (isInviteLink(argument) && values.invite.empty())
            values.invite = argument;
        else
            return refuse("unexpected argument '" + printable(argument) + "'");
    }

    // The menu chooses the mode itself; only the options that every mode takes go with it. An
    // invite alone, as a desktop hands a clicked link to the menu's entry, joins its match.
    if (result.menu && !values.invite.empty())
        result.menu = false;
    if (result.menu)
    {
        // An option added to the command line has to be added here as well, or `--menu` will
        // accept it silently. The invite needs no entry, because it has already switched the menu
        // off.
        const bool anyOther =
            result.demo || result.noMouseAim || result.noAimGuide || !values.record.empty() ||
            !values.replay.empty() || !values.versus.empty() || !values.botLevel.empty() ||
            !values.rules.empty() || !values.join.empty() || !values.code.empty() ||
            !values.name.empty() || !values.relay.empty() || values.host.has_value();
        if (anyOther)
            return refuse("option '--menu' goes only with '--mute' and '--no-wait': the menu "
                          "chooses the mode");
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
        // `--demo` changes what `--versus bot` means: with it both sides are bots, without it the
        // player meets one. `--demo --versus player` was refused just above.
        if (versus == "player")
            result.match = MatchMode::VersusPlayer;
        else
            result.match = result.demo ? MatchMode::BotAgainstBot : MatchMode::VersusBot;
    }
    if (const std::string reason = readNetworkOptions(values, result); !reason.empty())
        return refuse(reason);
    // Valid only now that `readNetworkOptions` has filled in `host` or `join`.
    const bool network = playsOverNetwork(result);
    if (!botLevel.empty())
    {
        const std::optional<BotLevel> level = botLevelNamed(botLevel);
        if (!level)
            return refuse("option '--bot-level' takes " + botLevelNames() + ", not '" +
                          printable(botLevel) + "'");
        // `--host --demo --bot-level` passes, as the bot plays this side of the network match;
        // `--demo --bot-level` with neither a network match nor `--versus bot` is refused.
        if (versus != "bot" && !(network && result.demo))
            return refuse(
                "option '--bot-level' needs '--versus bot', or '--demo' with '--host' or '--join'");
        result.botLevel = *level;
    }
    if (!values.rules.empty())
    {
        if (!isRulesName(values.rules))
            return refuse("option '--rules' takes " + rulesNames() + ", not '" +
                          printable(values.rules) + "'");
        // Tests the result rather than the raw text, so a lone invite and a joiner through the
        // relay are refused too. Without `--rules` the result keeps its default.
        if (result.join)
            return refuse("option '--rules' cannot be used with '--join': the host chooses the "
                          "rules");
        if (versus.empty() && !result.host)
            return refuse("option '--rules' needs '--versus' or '--host'");
        result.rules = values.rules;
    }
    return result;
}

bool playsOverNetwork(const CommandLine& commandLine)
{
    return commandLine.host.has_value() || commandLine.join.has_value();
}

std::optional<NetSettings> networkSettings(const CommandLine& commandLine)
{
    if (!playsOverNetwork(commandLine))
        return std::nullopt;
    NetSettings settings;
    settings.hosting = commandLine.host.has_value();
    // Exactly one of the two is set for a command line that was parsed: the early return rules out
    // neither, and `readNetworkOptions` refuses both.
    settings.address = settings.hosting ? *commandLine.host : *commandLine.join;
    settings.code = commandLine.code;
    if (commandLine.invite)
        settings.candidates = commandLine.invite->addresses;
    settings.name = commandLine.name;
    settings.rules = commandLine.rules;
    settings.relay = commandLine.relay;
    return settings;
}

bool waitsForUpdates(const CommandLine& commandLine)
{
    // `--record` or `--menu` alone does not count here, so such a game does not wait even without
    // `--no-wait`.
    const bool pacedByUs = commandLine.demo || commandLine.match.has_value() ||
                           playsOverNetwork(commandLine) || !commandLine.replayPath.empty();
    return pacedByUs && !commandLine.noWait;
}
