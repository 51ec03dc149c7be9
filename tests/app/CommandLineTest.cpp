/*
 * Checks how the arguments a user types become a CommandLine, and how network settings and play
 * options are then derived from it. The tests pass their arguments through parse(), then compare
 * either the fields of an accepted line or the text of a refusal. Where a rule has many forms, a
 * test walks a table of cases, so a new form usually needs only a new row. Some tests go one step
 * further and hand the parsed line to networkSettings() or openPlayFiles(), which is why they
 * first make sure that it was accepted.
 */
#include "app/CommandLine.hpp"

#include "app/PlayOptions.hpp"
#include "app/Usage.hpp"
#include "common/Version.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes the list by value because it puts the program's name in front, where main's first argument
// stands. The tests therefore write only what follows that name. The list holds bare pointers, so
// a string whose c_str() is passed in must outlive the call.
CommandLine parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "velmora");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}
} // namespace

TEST(CommandLine, NoArgumentsPlaysTheGameAsItIs)
{
    // Even an empty list reaches the parser with a count of 1, the program's name.
    const CommandLine plain = parse({});
    EXPECT_EQ(plain.action, CommandLine::Action::Play);
    EXPECT_FALSE(plain.demo);
    EXPECT_FALSE(plain.mute);
    EXPECT_TRUE(plain.recordPath.empty());
    EXPECT_TRUE(plain.replayPath.empty());
    EXPECT_FALSE(plain.match.has_value());
    EXPECT_FALSE(waitsForUpdates(plain)) << "the game without options draws as fast as it can";
}

// Demo, replay, local matches and network matches wait by default. '--mute' and '--record' choose
// no mode, so they leave the plain game's pace alone. '--no-wait' counts wherever it stands in the
// line, and it is accepted even with the plain game, which would not wait anyway.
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
        {{"--host"}, true},
        {{"--join", "127.0.0.1", "--code", "KX7M4QR2P"}, true},
        {{"--host", "--no-wait"}, false},
        {{"--join=[::1]:9", "--code=KX7M4QR2P", "--no-wait"}, false},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        // An assertion here ends the whole test at the first refused line, since the wait of a
        // refused line would say nothing; the parser's own message shows why it was refused.
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        // Naming a failed case by its first argument needs every row to have one, so the empty
        // list is left to the test above.
        EXPECT_EQ(waitsForUpdates(line), c.waits) << c.arguments.front();
    }
}

// An option with a value takes it either from the next argument or after an equals sign. Both
// forms must fill the same field.
TEST(CommandLine, ReadsEveryOptionInEitherForm)
{
    const CommandLine spaced = parse({"--mute", "--record", "out.txt", "--replay", "in.txt"});
    EXPECT_EQ(spaced.action, CommandLine::Action::Play);
    EXPECT_TRUE(spaced.mute);
    EXPECT_FALSE(spaced.demo);
    EXPECT_EQ(spaced.recordPath, "out.txt");
    EXPECT_EQ(spaced.replayPath, "in.txt");

    // The value after the equals sign runs to the end of the argument, spaces included, because
    // the shell has already split the line.
    const CommandLine joined = parse({"--record=a b.txt", "--demo"});
    EXPECT_EQ(joined.action, CommandLine::Action::Play);
    EXPECT_TRUE(joined.demo);
    EXPECT_EQ(joined.recordPath, "a b.txt");

    // A value that looks like an option is still the value: the file is named "--mute".
    EXPECT_EQ(parse({"--record", "--mute"}).recordPath, "--mute");
}

// '--versus' alone decides that there is a match, and '--demo' beside '--versus bot' turns it into
// BotAgainstBot. Level and rules keep their defaults, Normal and "race", when not given, even
// against a player, where no bot level can be asked for. The rows also put '--bot-level' and
// '--rules' before '--versus', so a check that one option needs another has to wait until the
// whole line is read.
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
        // Must come before the dereference below, which is undefined for an empty optional.
        ASSERT_TRUE(line.match.has_value());
        EXPECT_EQ(*line.match, c.mode);
        EXPECT_EQ(line.botLevel, c.level);
        EXPECT_EQ(line.rules, c.rules);
    }
    EXPECT_FALSE(parse({"--demo"}).match.has_value()) << "plain --demo is no match";
}

// Each row gives the whole expected outcome, so a row also shows what an option must leave
// untouched. An empty `{}` in the host or join column means that side was not chosen. Codes are
// compared in one form, capitals without dashes: "kx7-m4q-r2p" and "KX7-M4Q-R2P" both have to come
// out as "KX7M4QR2P". Brackets round an IPv6 address are dropped too, so "[::1]:9" becomes "::1"
// with port 9.
TEST(CommandLine, ANetworkMatchHostsOrJoinsWithItsAddressCodeAndName)
{
    // What '--host' means without a value: an empty address and the default port. A port alone, as
    // in "48110", replaces only the port, and an address alone, as in "[::1]", keeps the default
    // port. Port 0 is accepted for a host, while a later test expects '--join' to refuse it.
    const NetAddress everyAddress{"", kDefaultPort};
    const struct
    {
        std::vector<const char*> arguments;
        std::optional<NetAddress> host;
        std::optional<NetAddress> join;
        const char* code;
        const char* name;
        bool demo;
        BotLevel level;
        const char* rules;
    } cases[] = {
        {{"--host"}, everyAddress, {}, "", "", false, BotLevel::Normal, "race"},
        {{"--host="}, everyAddress, {}, "", "", false, BotLevel::Normal, "race"},
        {{"--host", "0"}, NetAddress{"", 0}, {}, "", "", false, BotLevel::Normal, "race"},
        {{"--host=48110"}, NetAddress{"", 48110}, {}, "", "", false, BotLevel::Normal, "race"},
        // The next argument is the address unless it is an option.
        {{"--host", "--mute"}, everyAddress, {}, "", "", false, BotLevel::Normal, "race"},
        {{"--demo", "--host", "127.0.0.1:0", "--bot-level", "hard"},
         NetAddress{"127.0.0.1", 0},
         {},
         "",
         "",
         true,
         BotLevel::Hard,
         "race"},
        {{"--host", "[::1]", "--rules", "eight-ball", "--name", "Ada L."},
         NetAddress{"::1", kDefaultPort},
         {},
         "",
         "Ada L.",
         false,
         BotLevel::Normal,
         "eight-ball"},
        {{"--join", "127.0.0.1", "--code", "KX7-M4Q-R2P"},
         {},
         NetAddress{"127.0.0.1", kDefaultPort},
         "KX7M4QR2P",
         "",
         false,
         BotLevel::Normal,
         "race"},
        {{"--code=kx7m4qr2p", "--join=[::1]:9", "--name=Bob", "--demo", "--bot-level=easy"},
         {},
         NetAddress{"::1", 9},
         "KX7M4QR2P",
         "Bob",
         true,
         BotLevel::Easy,
         "race"},
        {{"--join", "table.example.org:48110", "--code", "kx7-m4q-r2p", "--record", "out.txt"},
         {},
         NetAddress{"table.example.org", 48110},
         "KX7M4QR2P",
         "",
         false,
         BotLevel::Normal,
         "race"},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.host, c.host) << c.arguments.front();
        EXPECT_EQ(line.join, c.join) << c.arguments.front();
        EXPECT_EQ(line.code, c.code);
        EXPECT_EQ(line.name, c.name);
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.botLevel, c.level);
        EXPECT_EQ(line.rules, c.rules);
        // Local and network matches are told apart by this: `match` is set by '--versus' only, so
        // code that looks at `match` alone does not see a hosted or joined game.
        EXPECT_FALSE(line.match.has_value()) << "a network match is no local match";
    }
    // '--record' and '--mute' belong to no mode, so they must keep working beside '--join' and
    // '--host'.
    EXPECT_EQ(parse({"--join", "h", "--code", "KX7M4QR2P", "--record", "out.txt"}).recordPath,
              "out.txt");
    EXPECT_TRUE(parse({"--host", "--mute"}).mute);
}

// A relay can stand beside '--host' or '--join', or replace the address when only a code is given.
// In that last form `join` is still set, with an empty address and the default port, so the line
// counts as joining although there is no host to reach directly. The settings must carry the same
// relay and address as the parsed line.
TEST(CommandLine, ARelayServesAHostOrAJoinerAndWithTheCodeAloneJoinsOnlyThroughIt)
{
    // The rows' relay column has the same name as this variable; inside the table the plain word
    // `relay` means this address.
    const NetAddress relay{"relay.example.org", 4001};
    const struct
    {
        std::vector<const char*> arguments;
        std::optional<NetAddress> host;
        std::optional<NetAddress> join;
        std::optional<NetAddress> relay;
    } cases[] = {
        {{"--host", "--relay", "relay.example.org:4001"}, NetAddress{"", kDefaultPort}, {}, relay},
        {{"--join", "127.0.0.1", "--code", "KX7M4QR2P", "--relay=relay.example.org:4001"},
         {},
         NetAddress{"127.0.0.1", kDefaultPort},
         relay},
        // No host to join: only the relay's way in.
        {{"--relay", "relay.example.org:4001", "--code", "KX7-M4Q-R2P"},
         {},
         NetAddress{"", kDefaultPort},
         relay},
        {{"--relay", "[::1]:9", "--code", "KX7M4QR2P"},
         {},
         NetAddress{"", kDefaultPort},
         NetAddress{"::1", 9}},
        {{"--join", "127.0.0.1", "--code", "KX7M4QR2P"},
         {},
         NetAddress{"127.0.0.1", kDefaultPort},
         {}},
        // An invite's relay is the joiner's, with its addresses or alone; '--relay' replaces it.
        {{"velmora:join?code=KX7M4QR2P&a=127.0.0.1:4000&relay=relay.example.org:4001"},
         {},
         NetAddress{"127.0.0.1", 4000},
         relay},
        {{"velmora:join?code=KX7M4QR2P&relay=relay.example.org:4001"},
         {},
         NetAddress{"", kDefaultPort},
         relay},
        {{"velmora:join?code=KX7M4QR2P&relay=other.example:9", "--relay", "relay.example.org:4001"},
         {},
         NetAddress{"", kDefaultPort},
         relay},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.host, c.host) << c.arguments.front();
        EXPECT_EQ(line.join, c.join) << c.arguments.front();
        EXPECT_EQ(line.relay, c.relay) << c.arguments.front();
        EXPECT_TRUE(playsOverNetwork(line));
        const std::optional<NetSettings> settings = networkSettings(line);
        // Without settings the checks below would dereference an empty optional.
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->hosting, c.host.has_value());
        EXPECT_EQ(settings->relay, c.relay);
        // Works only because each row fills exactly one of host and join; a row with neither would
        // dereference an empty optional.
        EXPECT_EQ(settings->address, c.host ? *c.host : *c.join);
    }
    // The code has to survive when it comes with a relay and no '--join'.
    EXPECT_EQ(parse({"--relay", "r:4001", "--code", "KX7M4QR2P"}).code, "KX7M4QR2P");
}

// An invite may follow '--join', be joined to it by an equals sign, or stand alone before or after
// other options. All these forms have to give the same line, with no '--code' needed, as the link
// holds the code.
TEST(CommandLine, AnInviteGivenToJoinOrAloneJoinsItsHostWithItsCode)
{
    // The link mixes what a real one may hold: a code in small letters with dashes, an IPv6
    // address whose brackets are percent-encoded (%5B and %5D), and a second address. The order of
    // the addresses matters, because the first becomes `join` and the full list becomes the
    // candidates.
    const std::string link = "velmora:join?code=kx7-m4q-r2p&a=%5Bfd00::2%5D:4000&a=127.0.0.1:4000";
    const Invite invite{"KX7M4QR2P", {{"fd00::2", 4000}, {"127.0.0.1", 4000}}, std::nullopt};
    // A named string rather than a temporary, since `forms` keeps only its pointer and reads it
    // later in the loop.
    const std::string joined = "--join=" + link;
    const std::vector<std::vector<const char*>> forms = {
        {"--join", link.c_str()},
        {joined.c_str()},
        {link.c_str(), "--name", "Bob"},
        {"--demo", link.c_str()},
    };
    for (const std::vector<const char*>& arguments : forms)
    {
        const CommandLine line = parse(arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.invite, invite);
        EXPECT_EQ(line.join, invite.addresses.front());
        EXPECT_EQ(line.code, "KX7M4QR2P");
        const std::optional<NetSettings> settings = networkSettings(line);
        ASSERT_TRUE(settings);
        EXPECT_FALSE(settings->hosting);
        // The candidates include the address that is also in `join`, so both addresses of the link
        // are expected here, in the link's order.
        EXPECT_EQ(settings->candidates, invite.addresses);
        EXPECT_EQ(settings->code, "KX7M4QR2P");
    }
    // An address joins as it always has, with no candidates of its own.
    const CommandLine address = parse({"--join", "127.0.0.1:4000", "--code", "KX7M4QR2P"});
    EXPECT_FALSE(address.invite);
    EXPECT_TRUE(networkSettings(address)->candidates.empty());
}

// '--menu' is accepted alone or with '--mute' and '--no-wait', in any order. Other options are
// refused, even the aiming switches and '--name', which choose no mode themselves. An invite is
// the exception: it is not refused but switches the menu off and joins, while '--mute' beside it
// still holds.
TEST(CommandLine, TheMenuGoesOnlyWithTheOptionsEveryModeTakes)
{
    // The first element spells out its type because the loop deduces the list's type from it; the
    // bare braces after it could not provide one.
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--menu"}, {"--mute", "--menu", "--no-wait"}})
    {
        const CommandLine line = parse(arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_TRUE(line.menu);
        EXPECT_FALSE(line.match.has_value());
    }
    EXPECT_FALSE(parse({}).menu);
    // A link clicked in a chat reaches the menu's entry as its argument: it joins the match.
    const CommandLine invited =
        parse({"--menu", "velmora:join?code=KX7M4QR2P&a=127.0.0.1:4000", "--mute"});
    ASSERT_EQ(invited.action, CommandLine::Action::Play) << invited.error;
    EXPECT_FALSE(invited.menu);
    EXPECT_EQ(invited.join, (NetAddress{"127.0.0.1", 4000}));
    EXPECT_TRUE(invited.mute);

    // One text serves for every conflict. It does not name the other option, so the result must be
    // the same whichever option stands beside '--menu' and whichever comes first. Several rows
    // would also be valid lines without '--menu', which shows that the menu alone causes the
    // refusal.
    const char* const refusal =
        "velmora: option '--menu' goes only with '--mute' and '--no-wait': the menu chooses the "
        "mode";
    for (const std::vector<const char*>& arguments :
         {std::vector<const char*>{"--menu", "--demo"},
          {"--versus", "bot", "--menu"},
          {"--menu", "--versus", "player", "--rules", "race"},
          {"--menu", "--record", "out.txt"},
          {"--menu", "--replay=in.txt"},
          {"--menu", "--host"},
          {"--menu", "--join", "127.0.0.1", "--code", "KX7M4QR2P"},
          {"--menu", "--name", "Ann"},
          {"--menu", "--relay", "relay.example.org:4001"},
          {"--menu", "--no-mouse-aim"},
          {"--no-aim-guide", "--menu"}})
    {
        const CommandLine refused = parse(arguments);
        // The second argument labels a failed case, so each row must have at least two.
        EXPECT_EQ(refused.action, CommandLine::Action::Refuse) << arguments[1];
        EXPECT_EQ(refused.error, refusal) << arguments[1];
    }
}

// The three flags of a row are finer, mouse and guide, in that order. Mouse and guide are on
// unless their own switch turns them off, in any mode. Finer has no switch: it is off at the free
// table, including a replay of one, and on in the other modes, plain '--demo' among them.
TEST(CommandLine, TheAimingAidsComeWithEveryModeButTheFreeTableUnlessTurnedOff)
{
    // Holds real files because openPlayFiles() has to open what '--replay' names. It is declared
    // before the paths and lives to the end of the test, so the recordings are there for the whole
    // loop.
    TemporaryDirectory directory;
    // The two recordings differ in their header, and the command line is otherwise the same. So
    // the different `finer` expected for them can come only from the recording itself: the first
    // names no match, the second says "match player".
    const std::string freeRecording =
        directory.write("free.replay", "velmora-replay 1\n0.02 0 0 0 0 0\n");
    const std::string matchRecording =
        directory.write("match.replay", "velmora-replay 3 match player\n0.02 0 0 0 0 0.001\n");
    const struct
    {
        std::vector<const char*> arguments;
        AimAids aids;
    } cases[] = {
        {{}, {false, true, true}},
        {{"--replay", freeRecording.c_str()}, {false, true, true}},
        {{"--replay", matchRecording.c_str()}, {true, true, true}},
        {{"--versus", "bot"}, {true, true, true}},
        {{"--versus", "player", "--no-mouse-aim"}, {true, false, true}},
        {{"--demo", "--no-aim-guide"}, {true, true, false}},
        {{"--demo", "--versus", "bot", "--no-aim-guide", "--no-mouse-aim"}, {true, false, false}},
        {{"--no-mouse-aim"}, {false, false, true}},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        const std::optional<PlayOptions> options = openPlayFiles(line);
        ASSERT_TRUE(options);
        // Labelled by the number of arguments, because the first row is empty and front() would
        // have nothing to return.
        EXPECT_EQ(options->aimAids.finer, c.aids.finer) << c.arguments.size();
        EXPECT_EQ(options->aimAids.mouse, c.aids.mouse) << c.arguments.size();
        EXPECT_EQ(options->aimAids.guide, c.aids.guide) << c.arguments.size();
    }
    // Over the network too: the side's options are read before any connection.
    const CommandLine host = parse({"--host", "0", "--no-aim-guide"});
    ASSERT_EQ(host.action, CommandLine::Action::Play) << host.error;
    const std::optional<PlayOptions> hosting = openPlayFiles(host);
    ASSERT_TRUE(hosting);
    EXPECT_TRUE(hosting->aimAids.finer);
    EXPECT_FALSE(hosting->aimAids.guide);
}

// '--version' is expected to win even with the unknown '--bogus' after it, so asking for help or
// the version never ends in a refusal over the rest of the line.
TEST(CommandLine, HelpAndVersionWinOverEverythingAroundThem)
{
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::ShowHelp);
    EXPECT_EQ(parse({"--demo", "--version", "--bogus"}).action, CommandLine::Action::ShowVersion);
    // rfind with position 0 can match only at the very start, so this checks a prefix and leaves
    // the version itself open.
    EXPECT_EQ(versionLine().rfind("velmora ", 0), 0u);
    EXPECT_NE(usage().find("--replay FILE"), std::string::npos);
}

// Compares whole messages, so any change of wording has to be made here as well. The rows cover
// unknown options, missing values, repeats, wrong values and options that clash or need another. A
// switch given a value, such as '--mute=yes', is reported as unrecognised with the value included.
// Repeats are found across both forms: '--record a' and '--record=b' are the same option twice.
TEST(CommandLine, RefusesWithALineNamingWhatWasWrong)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;
    };
    // Control characters from the user are expected back in readable form: the single byte written
    // "\x1b" in an argument appears in the message as a backslash followed by "x1b", so it cannot
    // act on the terminal.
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
        {{"--no-mouse-aim", "--versus", "bot", "--no-mouse-aim"},
         "velmora: option '--no-mouse-aim' given more than once"},
        {{"--no-aim-guide", "--no-aim-guide"},
         "velmora: option '--no-aim-guide' given more than once"},
        {{"--no-aim-guide=1"}, "velmora: unrecognised option '--no-aim-guide=1'"},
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
        {{"--bot-level=easy"},
         "velmora: option '--bot-level' needs '--versus bot', or '--demo' with '--host' or "
         "'--join'"},
        {{"--bot-level", "easy", "--versus", "player"},
         "velmora: option '--bot-level' needs '--versus bot', or '--demo' with '--host' or "
         "'--join'"},
        {{"--versus", "bot", "--bot-level", "expert"},
         "velmora: option '--bot-level' takes 'easy', 'normal' or 'hard', not 'expert'"},
        {{"--versus", "bot", "--bot-level"},
         "velmora: option '--bot-level' needs 'easy', 'normal' or 'hard'"},
        {{"--rules", "eight-ball"}, "velmora: option '--rules' needs '--versus' or '--host'"},
        {{"--demo", "--rules=race"}, "velmora: option '--rules' needs '--versus' or '--host'"},
        {{"--replay", "x", "--rules", "eight-ball"},
         "velmora: option '--rules' needs '--versus' or '--host'"},
        {{"--versus", "bot", "--rules", "snooker"},
         "velmora: option '--rules' takes 'race' or 'eight-ball', not 'snooker'"},
        {{"--versus", "bot", "--rules", "8ball\x1b"},
         "velmora: option '--rules' takes 'race' or 'eight-ball', not '8ball\\x1b'"},
        {{"--versus", "bot", "--rules"}, "velmora: option '--rules' needs 'race' or 'eight-ball'"},
        {{"--versus", "bot", "--rules=race", "--rules=race"},
         "velmora: option '--rules' given more than once"},
        {{"--menu", "--menu"}, "velmora: option '--menu' given more than once"},
        {{"--menu=1"}, "velmora: unrecognised option '--menu=1'"},
    };
    for (const Case& c : cases)
    {
        const CommandLine refused = parse(c.arguments);
        EXPECT_EQ(refused.action, CommandLine::Action::Refuse) << c.error;
        // `error` is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(refused.error, c.error);
    }
}

// Covers what makes a hosted or joined match impossible: clashing modes, a missing partner option,
// and malformed addresses, codes, names, invites and relays. An invite counts as '--join' in these
// messages, even when it stood alone on the line. Its scheme is read in capitals too:
// "VELMORA:join" is refused for having no address, not as an unexpected argument.
TEST(CommandLine, RefusesANetworkMatchThatCannotBePlayed)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error; // a piece of the line
    };
    // Several rows sit just past a limit. Port 65536 is one above the highest, "Seventeen letters"
    // has 17 characters where 16 are allowed, and "KX7M4QR2" is one short of 9. "KX7M4QR20" has
    // the right length and is still refused, so a code's characters are checked as well as its
    // count. "-1" after '--host' is read as its value and refused as an address, unlike '--mute',
    // which is taken as the next option.
    const Case cases[] = {
        {{"--host", "--join", "h", "--code", "KX7M4QR2P"},
         "options '--host' and '--join' cannot be used together"},
        {{"--host", "--host"}, "option '--host' given more than once"},
        {{"--host=9", "--host", "9"}, "option '--host' given more than once"},
        {{"--host", "--versus", "bot"}, "options '--host' and '--versus' cannot be used together"},
        {{"--join", "h", "--code", "KX7M4QR2P", "--versus", "player"},
         "options '--join' and '--versus' cannot be used together"},
        {{"--host", "--replay", "x"}, "options '--host' and '--replay' cannot be used together"},
        {{"--join", "h", "--code", "KX7M4QR2P", "--replay", "x"},
         "options '--join' and '--replay' cannot be used together"},
        {{"--code", "KX7M4QR2P"}, "option '--code' needs '--join'"},
        {{"--host", "--code", "KX7M4QR2P"}, "option '--code' needs '--join'"},
        {{"--join", "h"}, "option '--join' needs '--code'"},
        {{"--join"}, "option '--join' needs an ADDRESS[:PORT]"},
        {{"--join=", "--code", "KX7M4QR2P"}, "option '--join' needs an ADDRESS[:PORT]"},
        {{"--join", "h", "--code"}, "option '--code' needs a CODE"},
        {{"--name", "Ada"}, "option '--name' needs '--host' or '--join'"},
        {{"--host", "--name"}, "option '--name' needs a NAME"},
        {{"--join", "h", "--code", "KX7M4QR2P", "--rules", "race"},
         "option '--rules' cannot be used with '--join': the host chooses the rules"},
        {{"--host", "--bot-level", "hard"},
         "option '--bot-level' needs '--versus bot', or '--demo' with '--host' or '--join'"},
        {{"--demo", "--bot-level", "hard"}, "option '--bot-level' needs '--versus bot'"},
        {{"--host", "65536"}, "option '--host' takes [[ADDRESS:]PORT]: port '65536' is not"},
        {{"--host", "-1"}, "option '--host' takes [[ADDRESS:]PORT]: '-1' is not an IPv4"},
        {{"--host", "abc"}, "'abc' is not an IPv4 address"},
        {{"--host=[::1"}, "'[::1' has no ']'"},
        {{"--host", "::1"}, "an IPv6 address goes in brackets"},
        {{"--join", "h:0", "--code", "KX7M4QR2P"},
         "option '--join' takes ADDRESS[:PORT]: port '0' is not a number from 1 to 65535"},
        {{"--join", "a..b", "--code", "KX7M4QR2P"}, "has an empty part between dots"},
        {{"--join", "[::1]x", "--code", "KX7M4QR2P"}, "after ']'"},
        {{"--join", "h\x1b", "--code", "KX7M4QR2P"}, "'h\\x1b' has a character"},
        {{"--join", "h", "--code", "KX7M4QR2"},
         "option '--code' takes the host's code of 9 letters and digits, as KX7-M4Q-R2P, not "
         "'KX7M4QR2'"},
        {{"--join", "h", "--code", "KX7M4QR20"}, "not 'KX7M4QR20'"},
        {{"--join", "h", "--code", "KX7M4QR2\x07"}, "not 'KX7M4QR2\\x07'"},
        {{"--join", "velmora:join?code=KX7M4QR2P&a=127.0.0.1", "--code", "KX7M4QR2P"},
         "option '--code' cannot be used with an invite: the invite holds the code"},
        {{"velmora:join?code=KX7M4QR2P&a=127.0.0.1", "--join", "127.0.0.1"},
         "an invite and option '--join' cannot be used together"},
        {{"velmora:join?code=KX7M4QR2P&a=127.0.0.1", "velmora:join?code=KX7M4QR2P&a=::1"},
         "unexpected argument 'velmora:join?code=KX7M4QR2P&a=::1'"},
        {{"--join", "velmora:join?code=KX7M4QR2P&a=127.0.0.1&x=1"},
         "velmora: the invite has an unknown key 'x'"},
        {{"velmora:join?code=KX7M4QR20&a=127.0.0.1"}, "the invite's code 'KX7M4QR20'"},
        {{"VELMORA:join?code=KX7M4QR2P"}, "the invite has no address"},
        {{"velmora:join?code=KX7M4QR2P&a=127.0.0.1", "--host"},
         "options '--host' and '--join' cannot be used together"},
        {{"--host", "--name", " Ada"},
         "option '--name' takes 1 to 16 printable ASCII characters without a space at either "
         "end, not ' Ada'"},
        {{"--host", "--name", "Seventeen letters"}, "not 'Seventeen letters'"},
        {{"--host", "--name", "Ad\x1b"}, "not 'Ad\\x1b'"},
        {{"--host", "--name", "J\xc3\xbcrgen"}, "not 'J\xc3\xbcrgen'"},
        {{"--relay", "relay.example.org:4001"},
         "option '--relay' needs '--host', or '--code' with the code the host shows"},
        {{"--host", "--relay", "relay.example.org"},
         "option '--relay' takes HOST:PORT, with the relay's port, not 'relay.example.org'"},
        {{"--host", "--relay", "[::1]"}, "with the relay's port, not '[::1]'"},
        {{"--host", "--relay", "r:"}, "with the relay's port, not 'r:'"},
        {{"--host", "--relay", "r:0"}, "option '--relay' takes HOST:PORT: port '0' is not"},
        {{"--host", "--relay", "a..b:4001"}, "has an empty part between dots"},
        {{"--relay", "r:4001", "--code", "KX7M4QR2P", "--versus", "bot"},
         "options '--relay' and '--versus' cannot be used together"},
        {{"--relay", "r:4001", "--code", "KX7M4QR2P", "--rules", "race"},
         "the host chooses the rules"},
        {{"--relay", "r:4001", "--code", "KX7"}, "not 'KX7'"},
    };
    for (const Case& c : cases)
    {
        const CommandLine refused = parse(c.arguments);
        EXPECT_EQ(refused.action, CommandLine::Action::Refuse) << c.error;
        // The rows hold only a piece of the message, so the start that every refusal shares is
        // checked separately here.
        EXPECT_EQ(refused.error.rfind("velmora: ", 0), 0u) << refused.error;
        EXPECT_NE(refused.error.find(c.error), std::string::npos) << refused.error;
        // A refusal must fit on one line.
        EXPECT_EQ(refused.error.find('\n'), std::string::npos) << refused.error;
    }
}
