/*
 * Turns keys and clicks on a set of menu pages into command lines that start a mode. The member
 * `screen` picks the page shown; press and click hand the input to that page, and follow turns its
 * answer into a change of screen or, through start, into arguments. The player's name and the
 * relay are kept apart from their fields, and settings() joins them with what the Settings screen
 * shows. After typing or pasting, edited() has to run, since it is what carries the online page's
 * fields into those members and splits a pasted invite.
 */
#include "menu/TitleMenu.hpp"

#include "bot/BotLevel.hpp"
#include "match/RulesByName.hpp"
#include "menu/SettingsPage.hpp"
#include "net/Invite.hpp"
#include "net/JoinCode.hpp"
#include "net/NetAddress.hpp"
#include "net/PlayerName.hpp"

#include <iterator>

namespace
{
using namespace menuText;

/// The label of the host page's field for where it listens.
const char* const kPort = "Port";

MenuRow levelRow()
{
    MenuRow row{kLevel};
    for (const BotLevel level : kBotLevels)
        row.values.push_back(nameOf(level));
    // The enum's value serves as an index into the values, so kBotLevels has to list the levels in
    // the enum's order, from 0.
    row.chosen = static_cast<std::size_t>(BotLevel::Normal);
    return row;
}

MenuRow rulesRow()
{
    return MenuRow{kRules,
                   std::vector<std::string>(std::begin(kRulesNames), std::end(kRulesNames))};
}

MenuRow fieldRow(const char* label, FieldRules rules, std::string text = "")
{
    MenuRow row{label};
    row.field = TextField(std::move(rules), std::move(text));
    return row;
}

FieldRules portRules()
{
    // Same characters and length as an address; only the wording of a refusal differs.
    FieldRules rules = fieldRules::address();
    rules.described = "a port, or an ADDRESS:PORT";
    return rules;
}

/// `text` without the spaces at its ends.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Without this, text of spaces alone would make substr throw. For " Ann Lee " the first letter
    // is at 1 and the last at 7, so 7 characters are kept.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
} // namespace

// The labels double as keys: follow, start and edited find rows by them, so a row's label here and
// the constant looked up elsewhere must be the same.
TitleMenu::TitleMenu(const Settings& settings)
    : title("Velmora", {{kPlayTheBot},
                        {kTwoPlayers},
                        {kPlayAFriend},
                        {kFreeTable},
                        {kWatchTheBot},
                        {kReplays},
                        {kSettings},
                        {kQuit}}),
      bot(kPlayTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}}),
      twoPlayers(kTwoPlayers, {rulesRow(),
                               fieldRow(kFirstPlayer, fieldRules::playerName()),
                               fieldRow(kSecondPlayer, fieldRules::playerName()),
                               {kStart},
                               {kBack}}),
      watch(kWatchTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}}),
      online(kPlayAFriend, {{kHostAMatch},
                            {kJoinAMatch},
                            fieldRow(kYourName, fieldRules::playerName()),
                            fieldRow(kRelay, fieldRules::address()),
                            {kBack}}),
      host(kHostAMatch, {rulesRow(),
                         fieldRow(kPort, portRules(), std::to_string(kDefaultPort)),
                         {kHost},
                         {kBack}}),
      join(kJoinAMatch, {fieldRow(kInviteOrCode, fieldRules::inviteOrCode()),
                         fieldRow(kAddress, fieldRules::address()),
                         {kJoin},
                         {kBack}}),
      settingsScreen(settingsPage(settings))
{
    // Runs once all the pages exist, because it fills in the name, the relay, the levels and the
    // rules across them.
    useSettings(settings);
}

MenuOutcome TitleMenu::press(MenuKey key)
{
    // Taken before the key acts, so that takeDefaults can tell which defaults this key changed.
    const Settings before = settings();
    const MenuOutcome outcome = follow(shown().press(key));
    takeDefaults(before);
    return outcome;
}

MenuOutcome TitleMenu::click(std::size_t row, RowPart part)
{
    const Settings before = settings();
    const MenuOutcome outcome = follow(shown().click(row, part));
    takeDefaults(before);
    return outcome;
}

Settings TitleMenu::settings() const
{
    // Starting from `given` keeps the settings that have no row. The name and relay then replace
    // the given ones, as they are edited on the online page.
    Settings shown = settingsShown(settingsScreen, given);
    shown.name = playerName;
    shown.relay = relay;
    return shown;
}

void TitleMenu::useSettings(const Settings& changed)
{
    const std::size_t highlighted = settingsScreen.highlighted();
    given = changed;
    setPlayerName(changed.name);
    setRelay(changed.relay);
    settingsScreen = settingsPage(changed);
    // The page was just built anew, so the highlight it had is put back.
    settingsScreen.hover(highlighted);
    for (MenuPage* page : {&bot, &watch})
        page->choose(kLevel, nameOf(changed.level));
    for (MenuPage* page : {&bot, &twoPlayers, &watch, &host})
        page->choose(kRules, changed.rules);
}

// Only a default that changed is passed on. A level the player picked on the bot page therefore
// survives other keys, and even a change of the default rules, until the default level itself
// changes.
void TitleMenu::takeDefaults(const Settings& before)
{
    const Settings now = settings();
    if (now.level != before.level)
    {
        for (MenuPage* page : {&bot, &watch})
            page->choose(kLevel, nameOf(now.level));
    }
    if (now.rules != before.rules)
    {
        for (MenuPage* page : {&bot, &twoPlayers, &watch, &host})
            page->choose(kRules, now.rules);
    }
}

// A template so that one switch serves both page() and shown(): a const menu yields a const page,
// any other a page that can be changed. As its return type is deduced, the definition must stand
// above both callers.
template <class Menu> auto& TitleMenu::pageOf(Menu& menu)
{
    switch (menu.screen)
    {
    case Screen::Title:
        break;
    case Screen::Bot:
        return menu.bot;
    case Screen::TwoPlayers:
        return menu.twoPlayers;
    case Screen::Watch:
        return menu.watch;
    case Screen::Online:
        return menu.online;
    case Screen::Host:
        return menu.host;
    case Screen::Join:
        return menu.join;
    case Screen::Settings:
        return menu.settingsScreen;
    }
    return menu.title;
}

const MenuPage& TitleMenu::page() const
{
    return pageOf(*this);
}

MenuPage& TitleMenu::shown()
{
    return pageOf(*this);
}

void TitleMenu::setPlayerName(std::string name)
{
    playerName = std::move(name);
    // The field is used without a null test, so the online page must keep its row with this label.
    // Should the field refuse the name, it goes on showing its former text while the member holds
    // the new one.
    online.field(kYourName)->setText(playerName);
}

void TitleMenu::setRelay(std::string address)
{
    relay = std::move(address);
    online.field(kRelay)->setText(relay);
}

void TitleMenu::edited()
{
    if (screen == Screen::Online)
    {
        // The name and the relay are the settings' once they read as such; until then the ones
        // before stand.
        const std::string name = trimmed(online.field(kYourName)->text());
        // An empty field counts as an answer too: it is how the player takes the name away.
        if (name.empty() || isPlayerName(name))
            playerName = name;
        const std::string typed = trimmed(online.field(kRelay)->text());
        if (typed.empty() || isRelayAddress(typed))
            relay = typed;
        return;
    }
    if (screen != Screen::Join)
        return;
    TextField& code = *join.field(kInviteOrCode);
    // A code typed by hand is left alone here; it is checked only when Join is taken.
    if (!isInviteLink(code.text()))
        return;
    Invite read;
    if (const std::string wrong = readInvite(code.text(), read); !wrong.empty())
    {
        // The link stays in the field, and the invite read before is not touched.
        code.refuse(wrong);
        return;
    }
    // The invite stays behind the two fields it fills, for its other ways to the host.
    invite = code.text();
    inviteCode = shownJoinCode(read.code);
    inviteAddress = read.addresses.empty() ? "" : shownNetAddress(read.addresses.front());
    // This overwrites the link, so it must come after `invite` has copied it. What is shown is
    // remembered as well, because startJoin compares the fields with it to see whether the player
    // has changed them.
    code.setText(inviteCode);
    join.field(kAddress)->setText(inviteAddress);
}

void TitleMenu::cameBack(const std::string& why)
{
    // Set before the notes, since shown() goes by it. An empty reason clears the notes.
    screen = startedFrom;
    shown().setNotes(why.empty() ? std::vector<std::string>{} : std::vector<std::string>{why});
}

// Every path that returns the untouched outcome means Stay, so the caller keeps the menu up after
// a mere change of screen.
MenuOutcome TitleMenu::follow(PageAnswer answer)
{
    MenuOutcome outcome;
    if (answer == PageAnswer::Stayed)
        return outcome;
    if (screen == Screen::Title)
    {
        // Esc on the title leaves nothing: it only shows the way out.
        if (answer == PageAnswer::Back)
        {
            title.highlight(kQuit);
            return outcome;
        }
        const std::string& taken = title.highlightedLabel();
        if (taken == kQuit)
            outcome.kind = MenuOutcome::Kind::Quit;
        else if (taken == kFreeTable)
            outcome.kind = MenuOutcome::Kind::Play;
        else if (taken == kReplays)
            outcome.kind = MenuOutcome::Kind::Replays;
        else
        {
            // Watch is what remains when no other label matches, so a new title row needs its own
            // test or it would open the Watch page.
            screen = taken == kPlayTheBot    ? Screen::Bot
                     : taken == kTwoPlayers  ? Screen::TwoPlayers
                     : taken == kPlayAFriend ? Screen::Online
                     : taken == kSettings    ? Screen::Settings
                                             : Screen::Watch;
            shown().hover(0);
        }
        return outcome;
    }
    const Screen back =
        screen == Screen::Host || screen == Screen::Join ? Screen::Online : Screen::Title;
    if (answer == PageAnswer::Back || shown().highlightedLabel() == kBack)
    {
        // Clears the reason that cameBack may have left, so it does not greet the player on the
        // next visit.
        shown().setNotes({});
        screen = back;
        return outcome;
    }
    if (screen == Screen::Online)
    {
        screen = online.highlightedLabel() == kHostAMatch ? Screen::Host : Screen::Join;
        shown().hover(0);
        return outcome;
    }
    // The game started from a page comes back to the title, on the mode's row.
    outcome = start();
    // A field was refused: the page stays up with its message and highlight.
    if (outcome.kind == MenuOutcome::Kind::Stay)
        return outcome;
    // The order matters: the notes are cleared and startedFrom is set while `screen` still names
    // the mode's page. cameBack needs that page if the mode fails to begin.
    shown().setNotes({});
    startedFrom = screen;
    screen = Screen::Title;
    return outcome;
}

// Builds the arguments from the rows' chosen values and the fields. The outcome is marked Play
// from the outset, so a page that cannot start must return a different one.
MenuOutcome TitleMenu::start()
{
    MenuOutcome outcome;
    outcome.kind = MenuOutcome::Kind::Play;
    outcome.isMatch = true;
    switch (screen)
    {
    case Screen::Bot:
        outcome.arguments = {"--versus",          "bot",     "--bot-level",
                             bot.valueOf(kLevel), "--rules", bot.valueOf(kRules)};
        break;
    case Screen::TwoPlayers:
    {
        outcome.arguments = {"--versus", "player", "--rules", twoPlayers.valueOf(kRules)};
        const std::string first = trimmed(twoPlayers.field(kFirstPlayer)->text());
        const std::string second = trimmed(twoPlayers.field(kSecondPlayer)->text());
        // A name left empty, or of spaces alone, leaves its option out.
        if (!first.empty())
            outcome.arguments.insert(outcome.arguments.end(), {"--name", first});
        if (!second.empty())
            outcome.arguments.insert(outcome.arguments.end(), {"--second-name", second});
        break;
    }
    case Screen::Watch:
        outcome.arguments = {
            "--demo",  "--versus",           "bot", "--bot-level", watch.valueOf(kLevel),
            "--rules", watch.valueOf(kRules)};
        break;
    case Screen::Host:
    {
        TextField& port = *host.field(kPort);
        NetAddress listening;
        // The parse serves only to find an error; the trimmed text itself goes into the arguments.
        if (const std::string wrong = parseHostAddress(trimmed(port.text()), listening);
            !wrong.empty())
        {
            port.refuse(wrong);
            host.highlight(kPort);
            // A fresh outcome, which says Stay, because the local one already says Play.
            return MenuOutcome{};
        }
        outcome.arguments = {"--host", trimmed(port.text()), "--rules", host.valueOf(kRules)};
        if (!relay.empty())
            outcome.arguments.insert(outcome.arguments.end(), {"--relay", relay});
        break;
    }
    case Screen::Join:
        // startJoin returns a complete outcome, the player's name included, so the shared step
        // below is not needed for it.
        return startJoin();
    case Screen::Title:
    case Screen::Online:
    case Screen::Settings:
        break;
    }
    if ((screen == Screen::Host || screen == Screen::Join) && !playerName.empty())
        outcome.arguments.insert(outcome.arguments.end(), {"--name", playerName});
    return outcome;
}

// Tries three ways in turn: the invite if its fields are unchanged, then the typed address with
// the code, then the relay with the code. The outcome becomes Play only at the end, so each early
// return leaves the menu up with a field saying why.
MenuOutcome TitleMenu::startJoin()
{
    MenuOutcome outcome;
    TextField& codeField = *join.field(kInviteOrCode);
    TextField& addressField = *join.field(kAddress);
    const std::string code = codeField.text();
    const std::string address = addressField.text();
    // Changing a single character in either field drops the invite in favour of what is typed. The
    // first test matters before any invite was pasted, when three empty strings would otherwise
    // match empty fields.
    if (!invite.empty() && code == inviteCode && address == inviteAddress)
        outcome.arguments = {"--join", invite};
    else
    {
        if (!canonicalJoinCode(code))
        {
            codeField.refuse("A code has " + std::to_string(kJoinCodeLength) +
                             " letters and digits, as KX7-M4Q-R2P");
            join.highlight(kInviteOrCode);
            return outcome;
        }
        // A relay can stand in for the address, so the address is required only when there is no
        // relay.
        if (address.empty() && relay.empty())
        {
            addressField.refuse("The host's address, as the host's screen shows it");
            join.highlight(kAddress);
            return outcome;
        }
        NetAddress reached;
        // The parse also runs on an empty address, whose error is then ignored because the relay
        // is used alone.
        if (const std::string wrong = parseJoinAddress(address, reached);
            !address.empty() && !wrong.empty())
        {
            addressField.refuse(wrong);
            join.highlight(kAddress);
            return outcome;
        }
        if (address.empty())
            outcome.arguments = {"--relay", relay, "--code", code};
        else
            outcome.arguments = {"--join", address, "--code", code};
        // With both given, the relay goes along as another way: --join ADDRESS --code CODE --relay
        // RELAY.
        if (!address.empty() && !relay.empty())
            outcome.arguments.insert(outcome.arguments.end(), {"--relay", relay});
    }
    if (!playerName.empty())
        outcome.arguments.insert(outcome.arguments.end(), {"--name", playerName});
    outcome.kind = MenuOutcome::Kind::Play;
    outcome.isMatch = true;
    return outcome;
}
