/*
 * Cuts the fuzzer's bytes into arguments, parses them and checks the outcome by the action the
 * parser chose. A command line that plays goes round: written turns it back into arguments, parse
 * reads those again, and samePlay compares the two results. For a refusal, the error text is
 * checked against the arguments that led to it. A check that fails aborts the run through require.
 */
#include "FuzzCheck.hpp"
#include "app/CommandLine.hpp"
#include "net/JoinCode.hpp"
#include "net/PlayerName.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Any arguments, separated by nul bytes in the input: a command line that is accepted asks for
// what its arguments said, so that writing it out again in either form reads the same; one that
// is refused says why in one safe line, repeating arguments that are safe to show as they were
// typed.

namespace
{
CommandLine parse(const std::vector<std::string>& arguments)
{
    // The program's name takes index 0, as in main, so the arguments under test start at index 1.
    std::vector<const char*> argv = {"velmora"};
    // By reference, since argv keeps pointers into the caller's strings; a copy made in the loop
    // would be gone before the parser reads it.
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

bool isShownAsIs(const std::string& argument)
{
    // isSafeLine turns down empty text, but an empty argument has nothing unsafe to show and must
    // not switch off the check on repeated arguments.
    return argument.empty() || isSafeLine(argument);
}

// The action is compared too, so written arguments that are refused on the second reading differ
// from a line that plays. A setting left out here could be lost in the round trip unnoticed.
bool samePlay(const CommandLine& first, const CommandLine& second)
{
    return first.action == second.action && first.demo == second.demo &&
           first.mute == second.mute && first.noWait == second.noWait &&
           first.noMouseAim == second.noMouseAim && first.noAimGuide == second.noAimGuide &&
           first.rules == second.rules && first.recordPath == second.recordPath &&
           first.replayPath == second.replayPath && first.match == second.match &&
           first.botLevel == second.botLevel && first.host == second.host &&
           first.join == second.join && first.invite == second.invite &&
           first.code == second.code && first.name == second.name;
}

/// The accepted command line written out again, with values after an equals sign or not.
std::vector<std::string> written(const CommandLine& line, bool joined)
{
    std::vector<std::string> arguments;
    const auto add = [&](const char* name, const std::string& value)
    {
        if (value.empty())
            return;
        if (joined)
            arguments.push_back(std::string(name) + "=" + value);
        else
            arguments.insert(arguments.end(), {name, value});
    };
    add("--replay", line.replayPath);
    add("--record", line.recordPath);
    if (line.match)
    {
        const bool player = *line.match == MatchMode::VersusPlayer;
        add("--versus", player ? "player" : "bot");
        if (!player)
            add("--bot-level", nameOf(line.botLevel));
        add("--rules", line.rules);
    }
    if (line.host)
    {
        add("--host", shownNetAddress(*line.host));
        // The default is not written, so the second reading has to arrive at it unaided.
        if (line.rules != kDefaultRules)
            add("--rules", line.rules);
    }
    // Tested before join: the link carries the code itself, so join and code must both come back
    // from it without a --code.
    if (line.invite)
    {
        // Every address, in its order, whatever the length the host would keep to, and no
        // longer than the link read: the default port is left out.
        const auto shown = [](const NetAddress& address)
        {
            const std::string text = shownNetAddress(address);
            return address.port == kDefaultPort ? text.substr(0, text.rfind(':')) : text;
        };
        std::string link = "velmora:join?code=" + line.invite->code;
        for (const NetAddress& address : line.invite->addresses)
            link += "&a=" + shown(address);
        if (line.invite->relay)
            link += "&relay=" + shown(*line.invite->relay);
        add("--join", link);
    }
    else if (line.join)
    {
        add("--join", shownNetAddress(*line.join));
        add("--code", line.code);
    }
    if ((line.host || line.join) && line.demo)
        add("--bot-level", nameOf(line.botLevel));
    add("--name", line.name);
    if (line.demo)
        arguments.push_back("--demo");
    if (line.mute)
        arguments.push_back("--mute");
    if (line.noWait)
        arguments.push_back("--no-wait");
    if (line.noMouseAim)
        arguments.push_back("--no-mouse-aim");
    if (line.noAimGuide)
        arguments.push_back("--no-aim-guide");
    return arguments;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    // Empty input means no arguments at all, while a single nul byte gives two empty ones.
    if (size > 0)
    {
        const std::string input(reinterpret_cast<const char*>(data), size);
        for (std::size_t start = 0;;)
        {
            const std::size_t nul = input.find('\0', start);
            // After the last nul, npos - start is still at least the length left, so substr takes
            // the rest of the input.
            arguments.push_back(input.substr(start, nul - start));
            if (nul == std::string::npos)
                break;
            start = nul + 1;
        }
    }
    const CommandLine line = parse(arguments);

    switch (line.action)
    {
    case CommandLine::Action::Refuse:
        require(isSafeLine(line.error), "a refusal is one safe line");
        require(line.error.rfind("velmora: ", 0) == 0, "a refusal names the game");
        for (const std::string prefix :
             {"velmora: unrecognised option '", "velmora: unexpected argument '"})
        {
            if (line.error.rfind(prefix, 0) != 0)
                continue;
            // Drops the prefix and the closing quote: an error ending in 'foo' after a
            // 30-character prefix has 34 characters, and 34 - 30 - 1 leaves the 3 of foo.
            const std::string quoted =
                line.error.substr(prefix.size(), line.error.size() - prefix.size() - 1);
            // With an unsafe argument present, the quoted text may differ from what was typed, so
            // the search is skipped.
            if (std::all_of(arguments.begin(), arguments.end(), isShownAsIs))
                require(std::find(arguments.begin(), arguments.end(), quoted) != arguments.end(),
                        "an argument safe to show is repeated as it was typed");
        }
        break;
    case CommandLine::Action::Play:
        require(!(line.demo && !line.replayPath.empty()), "the demo never replays");
        require(!(line.host && line.join), "a side either hosts or joins");
        // Has to hold before the round trip: with both set, written could put out --rules and
        // --bot-level twice.
        require(!((line.host || line.join) && line.match), "a network match is no local match");
        require(line.join.has_value() == !line.code.empty(), "a joiner has a code, only a joiner");
        require(!line.join || canonicalJoinCode(line.code) == line.code, "the code is canonical");
        require(line.name.empty() || isPlayerName(line.name), "a name given is a player's name");
        require(samePlay(parse(written(line, false)), line), "the line written out reads the same");
        require(samePlay(parse(written(line, true)), line), "the line joined reads the same");
        break;
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        require(line.error.empty(), "help and version are no refusal");
        break;
    }
    return 0;
}
