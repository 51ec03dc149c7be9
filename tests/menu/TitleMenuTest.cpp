/*
 * Walks TitleMenu by keys, clicks and typed text, and checks the page shown, the settings held and
 * the outcome of the steps. An outcome of kind Play carries command-line words, which many of the
 * tests hand to parseCommandLine to show that the menu asks for what was chosen. The menu
 * remembers its page, highlight, choices and settings between calls, so in the longer tests each
 * list of keys starts where the one before ended. Text goes straight into a field of the page, and
 * edited() then lets the menu act on it.
 */
#include "menu/TitleMenu.hpp"

#include "app/CommandLine.hpp"
#include "menu/SettingsPage.hpp"
#include "net/NetAddress.hpp"
#include "support/PrintSettings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Key = MenuKey;

/// The outcome of the last of `keys`, pressed in order on a fresh menu.
MenuOutcome pressAll(TitleMenu& menu, const std::vector<Key>& keys)
{
    // Outcomes before the last are dropped, and with no keys a default one is returned. The menu
    // need not be new: the keys go on from the page and row where it stands.
    MenuOutcome last;
    for (const Key key : keys)
        last = menu.press(key);
    return last;
}

/// The menu's arguments read as the command line reads a player's.
CommandLine commandLineOf(const MenuOutcome& outcome)
{
    // The first entry takes the place of the program's name, as in main. The other pointers borrow
    // from outcome.arguments, which has to stay alive while they are parsed.
    std::vector<const char*> argv = {"velmora"};
    for (const std::string& word : outcome.arguments)
        argv.push_back(word.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

/// Where the title lists `label`, as the pointer finds it.
std::size_t titleRow(const std::string& label)
{
    // Looks in a menu of its own, so the caller's menu is neither read nor moved.
    const TitleMenu menu;
    const std::vector<MenuRow>& rows = menu.page().rows();
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        if (rows[row].label == label)
            return row;
    }
    // Marks the test as failed but lets it go on; the index returned is one past the last row and
    // so fits none.
    ADD_FAILURE() << "the title has no row " << label;
    return rows.size();
}
} // namespace

TEST(TitleMenu, EveryWayToAModeGivesACommandLineThatAsksForItsChoices)
{
    struct Case
    {
        const char* what;
        std::vector<Key> keys;
        // Empty for the free table, which is no match.
        std::optional<MatchMode> match;
        // Compared in all cases but two players, whose command line names no bot level.
        BotLevel level;
        const char* rules;
        bool demo;
    };
    // The title's rows, from 0: play the bot, two players, a friend online, the free table, watch
    // the bot, Replays, Settings, Quit. Four Ups from row 0 pass 7, 6 and 5 and land on 4. The
    // level starts at normal there, so two Lefts give easy and then hard, and one Left on the two
    // rules goes round from race to eight-ball. Enter on a choice starts the mode just as Start
    // does.
    const Case cases[] = {
        {"the bot as it comes",
         {Key::Enter, Key::Enter},
         MatchMode::VersusBot,
         BotLevel::Normal,
         "race",
         false},
        {"the bot, easy, eight-ball",
         {Key::Enter, Key::Left, Key::Down, Key::Right, Key::Enter},
         MatchMode::VersusBot,
         BotLevel::Easy,
         "eight-ball",
         false},
        {"the level goes round past hard",
         {Key::Enter, Key::Right, Key::Right, Key::Enter},
         MatchMode::VersusBot,
         BotLevel::Easy,
         "race",
         false},
        {"Start taken by its row",
         {Key::Enter, Key::Down, Key::Down, Key::Enter},
         MatchMode::VersusBot,
         BotLevel::Normal,
         "race",
         false},
        {"two players, eight-ball",
         {Key::Down, Key::Enter, Key::Right, Key::Enter},
         MatchMode::VersusPlayer,
         BotLevel::Normal,
         "eight-ball",
         false},
        {"the free table",
         {Key::Down, Key::Down, Key::Down, Key::Enter},
         std::nullopt,
         BotLevel::Normal,
         "race",
         false},
        {"up goes round past Quit, Settings and Replays to watch the bot, hard",
         {Key::Up, Key::Up, Key::Up, Key::Up, Key::Enter, Key::Left, Key::Left, Key::Down,
          Key::Left, Key::Enter},
         MatchMode::BotAgainstBot,
         BotLevel::Hard,
         "eight-ball",
         true},
        {"back from a page and on to the free table",
         {Key::Enter, Key::Back, Key::Down, Key::Down, Key::Down, Key::Enter},
         std::nullopt,
         BotLevel::Normal,
         "race",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TitleMenu menu;
        const MenuOutcome outcome = pressAll(menu, c.keys);
        ASSERT_EQ(outcome.kind, MenuOutcome::Kind::Play);
        EXPECT_EQ(outcome.isMatch, c.match.has_value());
        // The words go through the program's own parser, so one that the menu spells differently
        // from the command line fails here.
        const CommandLine line = commandLineOf(outcome);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.match, c.match);
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.rules, c.rules);
        if (c.match != MatchMode::VersusPlayer)
        {
            EXPECT_EQ(line.botLevel, c.level);
        }
        // Expected of each match mode in the table and not of the free table.
        EXPECT_EQ(waitsForUpdates(line), c.match.has_value());
        // Once a mode starts the menu stands on the title again, on that mode's row.
        EXPECT_EQ(menu.page().title(), "Velmora");
    }
}

TEST(TitleMenu, EscOnTheTitleOnlyShowsTheWayOutAndAPagesBackReturnsToTheTitle)
{
    TitleMenu menu;
    // Esc on the title moves the highlight to Quit and goes no further; it is the Enter after it
    // that quits.
    EXPECT_EQ(menu.press(Key::Back).kind, MenuOutcome::Kind::Stay);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kQuit);
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Quit);

    TitleMenu paging;
    EXPECT_EQ(pressAll(paging, {Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}).kind,
              MenuOutcome::Kind::Stay);
    EXPECT_EQ(paging.page().title(), menuText::kWatchTheBot);
    EXPECT_EQ(paging.page().highlightedLabel(), menuText::kLevel);
    // Back, as the page's last row: Up goes round to it.
    EXPECT_EQ(pressAll(paging, {Key::Up, Key::Enter}).kind, MenuOutcome::Kind::Stay);
    EXPECT_EQ(paging.page().title(), "Velmora");
    // The highlight returns to the row that opened the page, not to the title's first.
    EXPECT_EQ(paging.page().highlightedLabel(), menuText::kWatchTheBot);
}

TEST(TitleMenu, ClicksTakeRowsAndStepAChoiceBothWaysAndThePagesKeepTheirChoices)
{
    TitleMenu menu;
    menu.hover(titleRow(menuText::kWatchTheBot));
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kWatchTheBot);
    // There is no row 99, so the highlight stays where it was.
    menu.hover(99);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kWatchTheBot);
    // The click opens its own row 0 although the highlight is on another.
    EXPECT_EQ(menu.click(0, RowPart::Body).kind, MenuOutcome::Kind::Stay);
    ASSERT_EQ(menu.page().title(), menuText::kPlayTheBot);

    // The steps run on from one another, starting at normal: Previous gives easy, then goes round
    // to hard; Next goes round to easy; Body steps forward as Next does, to normal; the last Next
    // gives hard.
    const struct
    {
        RowPart part;
        const char* level;
    } steps[] = {{RowPart::Previous, "easy"},
                 {RowPart::Previous, "hard"},
                 {RowPart::Next, "easy"},
                 {RowPart::Body, "normal"},
                 {RowPart::Next, "hard"}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(menu.click(0, step.part).kind, MenuOutcome::Kind::Stay);
        EXPECT_EQ(menu.page().valueOf(menuText::kLevel), step.level);
    }
    // Row 1 holds the rules and row 2 is Start; the level is row 0 and Back row 3.
    menu.click(1, RowPart::Next);
    const MenuOutcome started = menu.click(2, RowPart::Body);
    ASSERT_EQ(started.kind, MenuOutcome::Kind::Play);
    const std::vector<std::string> expected = {"--versus", "bot",     "--bot-level",
                                               "hard",     "--rules", "eight-ball"};
    EXPECT_EQ(started.arguments, expected);

    // Back on the page later, its choices stand as they were left.
    menu.click(0, RowPart::Body);
    EXPECT_EQ(menu.page().valueOf(menuText::kLevel), "hard");
    EXPECT_EQ(menu.page().valueOf(menuText::kRules), "eight-ball");
    EXPECT_EQ(menu.click(3, RowPart::Body).kind, MenuOutcome::Kind::Stay);
    EXPECT_EQ(menu.page().title(), "Velmora");
    EXPECT_EQ(menu.click(titleRow(menuText::kQuit), RowPart::Body).kind, MenuOutcome::Kind::Quit);
}

namespace
{
/// Types `text` into the focused field of the page shown.
void typeInto(TitleMenu& menu, const std::string& text)
{
    // Null when the highlighted row is not a field. The assertion ends this helper alone, so the
    // calling test goes on after the failure.
    TextField* field = menu.focusedField();
    ASSERT_NE(field, nullptr);
    for (const char c : text)
        field->type(static_cast<char32_t>(c));
    // The characters went to the field directly, so the menu has to be told. The tests then look
    // for what it makes of them, such as an invite spread over two fields.
    menu.edited();
}

/// The title's "Play a friend online", then its host (0) or join (1) page.
void openOnline(TitleMenu& menu, int row)
{
    // Counts from the title's first row, so the menu must stand there: two Downs reach row 2.
    pressAll(menu, {Key::Down, Key::Down, Key::Enter});
    for (int i = 0; i < row; ++i)
        menu.press(Key::Down);
    menu.press(Key::Enter);
}

// One code, two addresses and a relay. The second address has its square brackets percent-encoded
// as %5B and %5D.
const char* const kInvite = "velmora:join?code=KX7-M4Q-R2P&a=192.0.2.7:47815&a=%5B2001:db8::7%5D:"
                            "47815&relay=relay.example:4001";
} // namespace

TEST(TitleMenu, TwoPlayersNamesGoToTheCommandLineAndBlankOnesLeaveTheUsualNames)
{
    TitleMenu menu;
    pressAll(menu, {Key::Down, Key::Enter});
    ASSERT_EQ(menu.page().title(), menuText::kTwoPlayers);
    EXPECT_EQ(menu.focusedField(), nullptr) << "the rules have the highlight first";
    // Tab goes to each field in turn, round.
    menu.tab(false);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kFirstPlayer);
    // The field takes the blanks at both ends, and the command line below gets "Ann" without them.
    typeInto(menu, " Ann ");
    menu.tab(false);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kSecondPlayer);
    // From the second field Tab goes round to the first, passing over the rows that take no text.
    menu.tab(false);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kFirstPlayer);
    // With true Tab goes backwards: from the first field round to the second.
    menu.tab(true);
    typeInto(menu, "Bob");
    const MenuOutcome started = menu.press(Key::Enter);
    ASSERT_EQ(started.kind, MenuOutcome::Kind::Play);
    const CommandLine line = commandLineOf(started);
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    EXPECT_EQ(line.match, MatchMode::VersusPlayer);
    EXPECT_EQ(line.name, "Ann");
    EXPECT_EQ(line.secondName, "Bob");

    TitleMenu blank;
    // Down does here what Tab did above, since the row under the rules is the first player's name.
    pressAll(blank, {Key::Down, Key::Enter, Key::Down});
    typeInto(blank, "   ");
    const CommandLine usual = commandLineOf(blank.press(Key::Enter));
    ASSERT_EQ(usual.action, CommandLine::Action::Play) << usual.error;
    // A name of nothing but blanks comes out the same as the second one, which was never typed.
    EXPECT_EQ(usual.name, "");
    EXPECT_EQ(usual.secondName, "");
}

TEST(TitleMenu, AHostChoosesItsRulesAndPortAndGoesWithTheSettingsNameAndRelay)
{
    TitleMenu menu;
    menu.setPlayerName("Ann");
    menu.setRelay("relay.example:4001");
    // The name and the relay are set on the menu and not typed on this page, yet both have to
    // reach the command line below.
    openOnline(menu, 0);
    ASSERT_EQ(menu.page().title(), menuText::kHostAMatch);
    menu.press(Key::Right);
    menu.press(Key::Down);
    // The pointer is used again after Enter, which relies on the field staying in place while its
    // page is open.
    TextField* port = menu.focusedField();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text(), "47815");
    // The field itself takes letters and dots. It is Enter that reads the text as an address,
    // refuses it and stays on the page.
    port->setText("host.example");
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Stay);
    EXPECT_NE(port->refusal().find("not an IPv4 address"), std::string::npos) << port->refusal();
    EXPECT_EQ(menu.page().highlightedLabel(), "Port");
    // Port 0 is taken for hosting, while a join refuses it in a later test.
    port->setText("127.0.0.1:0");
    const CommandLine line = commandLineOf(menu.press(Key::Enter));
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    // Ends the test before the dereference below if no host was given; the relay gets the same
    // check.
    ASSERT_TRUE(line.host.has_value());
    EXPECT_EQ(shownNetAddress(*line.host), "127.0.0.1:0");
    EXPECT_EQ(line.rules, "eight-ball");
    EXPECT_EQ(line.name, "Ann");
    ASSERT_TRUE(line.relay.has_value());
    EXPECT_EQ(shownNetAddress(*line.relay), "relay.example:4001");
}

TEST(TitleMenu, TheOnlinePagesNameAndRelayAreTheSettingsOnceTheyReadAsSuch)
{
    Settings given;
    given.name = "Ann";
    given.relay = "relay.example:4001";
    TitleMenu menu(given);
    pressAll(menu, {Key::Down, Key::Down, Key::Enter});
    ASSERT_EQ(menu.page().title(), menuText::kPlayAFriend);
    // field() finds a text by its row's label, wherever the highlight is.
    EXPECT_EQ(menu.page().field(menuText::kYourName)->text(), "Ann");
    EXPECT_EQ(menu.page().field(menuText::kRelay)->text(), "relay.example:4001");

    struct Case
    {
        const char* what;
        const char* label;
        std::string typed;
        std::string name;
        std::string relay;
    };
    // The cases share one menu, so the expected settings include what earlier ones left. The name
    // emptied by the second case stays empty to the end, and "relay.example" without a port leaves
    // the relay set before it.
    const Case cases[] = {
        {"a new name", menuText::kYourName, "Bob", "Bob", "relay.example:4001"},
        {"no name: the side's default", menuText::kYourName, "", "", "relay.example:4001"},
        {"a relay without its port is not yet one", menuText::kRelay, "relay.example", "",
         "relay.example:4001"},
        {"a relay with its port", menuText::kRelay, "[fd00::5]:4001", "", "[fd00::5]:4001"},
        {"no relay", menuText::kRelay, "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextField* field = nullptr;
        // Goes down, and round the page, until the highlight is on the field with the case's
        // label. The null check comes first, so rows that are not fields are passed over. The
        // label must belong to a field of this page, as nothing else ends the loop.
        while ((field = menu.focusedField()) == nullptr ||
               menu.page().highlightedLabel() != c.label)
            menu.press(Key::Down);
        field->setText(c.typed);
        // The text was set on the field alone; the settings are read after the menu has been told.
        menu.edited();
        EXPECT_EQ(menu.settings().name, c.name);
        EXPECT_EQ(menu.settings().relay, c.relay);
    }
}

TEST(TitleMenu, AJoinTakesACodeAndAnAddressOrAnInvitePastedThatFillsBoth)
{
    struct Case
    {
        const char* what;
        std::string code;
        std::string address;
        std::string relay;
        /// What the command line joins: an invite, an address, or only the relay.
        std::vector<std::string> arguments;
    };
    // An unchanged invite goes on whole, with its second address and its relay. Once the address
    // field is changed, the words are made from that address and the invite's code, and the rest
    // of the invite is left out.
    const Case cases[] = {
        {"a code and an address",
         "kx7m4qr2p",
         "192.0.2.7",
         "",
         {"--join", "192.0.2.7", "--code", "kx7m4qr2p"}},
        {"an invite", kInvite, "", "", {"--join", kInvite}},
        {"an invite whose address was changed after",
         kInvite,
         "!198.51.100.2:47815",
         "",
         {"--join", "198.51.100.2:47815", "--code", "KX7-M4Q-R2P"}},
        {"a code and the relay alone",
         "KX7-M4Q-R2P",
         "",
         "relay.example:4001",
         {"--relay", "relay.example:4001", "--code", "KX7-M4Q-R2P"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TitleMenu menu;
        // An empty relay stands for none.
        menu.setRelay(c.relay);
        openOnline(menu, 1);
        ASSERT_EQ(menu.page().title(), menuText::kJoinAMatch);
        typeInto(menu, c.code);
        // The invite is taken apart on the page: its code alone stays in the field it was typed
        // into, and the first of its two addresses fills the other.
        if (c.code == kInvite)
        {
            EXPECT_EQ(menu.page().field(menuText::kInviteOrCode)->text(), "KX7-M4Q-R2P");
            EXPECT_EQ(menu.page().field(menuText::kAddress)->text(), "192.0.2.7:47815");
        }
        // From the code Tab leads to the address field.
        menu.tab(false);
        // "!" stands for a changed address: the one the invite filled in is replaced.
        if (!c.address.empty() && c.address[0] == '!')
            menu.focusedField()->setText(c.address.substr(1));
        else
            typeInto(menu, c.address);
        const MenuOutcome started = menu.press(Key::Enter);
        ASSERT_EQ(started.kind, MenuOutcome::Kind::Play);
        EXPECT_EQ(started.arguments, c.arguments);
        const CommandLine line = commandLineOf(started);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        // The cases spell the code as "kx7m4qr2p" and as "KX7-M4Q-R2P"; the parser brings both to
        // one form, capitals without dashes.
        EXPECT_EQ(line.code, "KX7M4QR2P");
    }
}

TEST(TitleMenu, AJoinThatCannotStartStaysWithTheFieldSayingWhyAndOneThatFailedComesBack)
{
    TitleMenu menu;
    openOnline(menu, 1);
    // A bad invite is named at once, in its field.
    typeInto(menu, "velmora:join?code=KX7-M4Q-R2P");
    // Held by reference across several presses, so each later check reads the field's refusal as
    // it is at that moment.
    const TextField& code = *menu.page().field(menuText::kInviteOrCode);
    // This invite has a code but no address, and it is refused as soon as the edit is reported,
    // before Enter.
    EXPECT_NE(code.refusal(), "");
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Stay);
    EXPECT_NE(code.refusal().find("letters and digits"), std::string::npos) << code.refusal();
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kInviteOrCode);

    menu.focusedField()->setText("KX7-M4Q-R2P");
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Stay);
    // The code is good now, but there is neither an address nor a relay, so the highlight moves to
    // the address field and the refusal appears there.
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kAddress);
    EXPECT_NE(menu.page().field(menuText::kAddress)->refusal(), "");

    // Goes into the address field, where the refused Enter left the highlight.
    typeInto(menu, "127.0.0.1:0");
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Stay);
    EXPECT_NE(menu.page().field(menuText::kAddress)->refusal().find("port '0'"), std::string::npos)
        << menu.page().field(menuText::kAddress)->refusal();
    // An address without a port is enough to join.
    menu.focusedField()->setText("127.0.0.1");
    ASSERT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Play);
    EXPECT_EQ(menu.page().title(), "Velmora");
    // Tells the menu that the join it started has failed. It had gone back to the title and now
    // shows the join page again, with the reason as a note and the fields as they were.
    menu.cameBack("Could not join: the host refused: wrong code");
    EXPECT_EQ(menu.page().title(), menuText::kJoinAMatch);
    EXPECT_EQ(menu.page().notes(),
              std::vector<std::string>{"Could not join: the host refused: wrong code"});
    EXPECT_EQ(menu.page().field(menuText::kAddress)->text(), "127.0.0.1");
    // Back goes to the online page, and on to the title; the reason is gone on the way back.
    menu.press(Key::Back);
    EXPECT_EQ(menu.page().title(), menuText::kPlayAFriend);
    // The online page still has its join row highlighted, so a single Enter goes back in.
    menu.press(Key::Enter);
    EXPECT_EQ(menu.page().title(), menuText::kJoinAMatch);
    EXPECT_TRUE(menu.page().notes().empty());
    menu.press(Key::Back);
    menu.press(Key::Back);
    EXPECT_EQ(menu.page().title(), "Velmora");
}

TEST(TitleMenu, TheSettingsScreenChangesTheSettingsAndThePagesStartOnTheirDefaults)
{
    // Each value set here differs from its default, so one that is dropped or reset shows up. The
    // name, the relay and the window have no row on the Settings screen and must come through its
    // changes untouched.
    Settings given;
    given.name = "Ada";
    given.relay = "relay.example:4001";
    given.window = WindowSize{1024, 768};
    given.volume = 35;
    given.level = BotLevel::Hard;
    given.rules = "eight-ball";
    given.recordingsKept = 7;
    TitleMenu menu(given);
    EXPECT_EQ(menu.settings(), given);

    // Every page starts on the defaults.
    EXPECT_EQ(pressAll(menu, {Key::Enter, Key::Enter}).arguments,
              (std::vector<std::string>{"--versus", "bot", "--bot-level", "hard", "--rules",
                                        "eight-ball"}));
    // The first Play left the title on row 0, so one Down reaches the two players.
    EXPECT_EQ(pressAll(menu, {Key::Down, Key::Enter, Key::Enter}).arguments,
              (std::vector<std::string>{"--versus", "player", "--rules", "eight-ball"}));

    // The title's row before Quit opens the Settings screen.
    menu.click(titleRow(menuText::kSettings), RowPart::Body);
    ASSERT_EQ(menu.page().title(), menuText::kSettings);
    // The order matters beyond the labels: the long list of keys below steps through the rows in
    // it.
    const std::vector<std::string> labels = {menuText::kVolume,         menuText::kSound,
                                             menuText::kFullscreen,     menuText::kLevelDefault,
                                             menuText::kRulesDefault,   menuText::kKeepRecordings,
                                             menuText::kRecordingsKept, menuText::kBack};
    // Ends the test on a different number of rows, so the loop below does not index past the end
    // of the page's list.
    ASSERT_EQ(menu.page().rows().size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(menu.page().rows()[i].label, labels[i]);
    // A volume between the steps is offered where it falls; the steps are of ten.
    EXPECT_EQ(menu.page().valueOf(menuText::kVolume), "35");
    // The next step of ten above 35 is 40, not 45.
    menu.press(Key::Right);
    EXPECT_EQ(menu.settings().volume, 40);
    // From 40 the first Left finds 35 again, still offered between the tens, and the second gives
    // 30.
    pressAll(menu, {Key::Left, Key::Left});
    EXPECT_EQ(menu.settings().volume, 30);
    EXPECT_EQ(menu.page().valueOf(menuText::kRecordingsKept), "7");
    // One Down and one step for each row after the volume: sound off, fullscreen on, the level
    // from hard round to easy, the rules to race, keeping recordings off and their number from 7
    // to 10. On a row of two values Left and Right come to the same.
    pressAll(menu, {Key::Down, Key::Right, Key::Down, Key::Left, Key::Down, Key::Right, Key::Down,
                    Key::Right, Key::Down, Key::Right, Key::Down, Key::Right});

    Settings expected = given;
    expected.volume = 30;
    expected.sound = false;
    expected.fullscreen = true;
    expected.level = BotLevel::Easy;
    expected.rules = "race";
    expected.keepRecordings = false;
    expected.recordingsKept = 10;
    EXPECT_EQ(menu.settings(), expected);
    // The number 10 stays in the settings, but with recordings switched off none are to be kept.
    EXPECT_EQ(menu.settings().recordingsToKeep(), 0);

    // Back on the title, on the Settings row; the pages now start on the new defaults.
    pressAll(menu, {Key::Down, Key::Enter});
    EXPECT_EQ(menu.page().title(), "Velmora");
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kSettings);
    // From the Settings row two Ups pass Replays and reach watching the bot, whose page now starts
    // on easy and race.
    EXPECT_EQ(pressAll(menu, {Key::Up, Key::Up, Key::Enter, Key::Enter}).arguments,
              (std::vector<std::string>{"--demo", "--versus", "bot", "--bot-level", "easy",
                                        "--rules", "race"}));

    // Settings given later are shown as they are, and so are their defaults.
    menu.useSettings(given);
    EXPECT_EQ(menu.settings(), given);
    // From row 4, where the last Play left the title, four Ups lead to row 0.
    EXPECT_EQ(
        pressAll(menu, {Key::Up, Key::Up, Key::Up, Key::Up, Key::Enter, Key::Enter}).arguments,
        (std::vector<std::string>{"--versus", "bot", "--bot-level", "hard", "--rules",
                                  "eight-ball"}));
    EXPECT_EQ(menu.click(menu.page().rows().size() - 1, RowPart::Body).kind,
              MenuOutcome::Kind::Quit);
}

TEST(TitleMenu, ReplaysStandsAfterTheModesBeforeQuitAndAsksForItsScreen)
{
    TitleMenu menu;
    const std::vector<MenuRow>& rows = menu.page().rows();
    // Gives the index of the row with that label, or the number of rows when there is none.
    const auto rowOf = [&rows](const char* label)
    {
        return std::find_if(rows.begin(), rows.end(),
                            [label](const MenuRow& row) { return row.label == label; }) -
               rows.begin();
    };
    const auto replays = rowOf(menuText::kReplays);
    EXPECT_GT(replays, rowOf(menuText::kWatchTheBot));
    // Catches a missing Replays row as well: its index would be the number of rows, which is past
    // Quit.
    EXPECT_LT(replays, rowOf(menuText::kQuit));
    // The index is a signed distance between iterators, and click takes an unsigned row.
    EXPECT_EQ(menu.click(static_cast<std::size_t>(replays), RowPart::Body).kind,
              MenuOutcome::Kind::Replays);
    // The outcome asks for the replays' screen, while the menu itself stays on the title.
    EXPECT_EQ(menu.page().title(), "Velmora");
}
