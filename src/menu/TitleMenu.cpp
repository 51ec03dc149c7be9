#include "menu/TitleMenu.hpp"

#include "bot/BotLevel.hpp"
#include "match/RulesByName.hpp"
#include "menu/SettingsPage.hpp"

#include <iterator>

namespace
{
using namespace menuText;

MenuRow levelRow()
{
    MenuRow row{kLevel};
    for (const BotLevel level : kBotLevels)
        row.values.push_back(nameOf(level));
    row.chosen = static_cast<std::size_t>(BotLevel::Normal);
    return row;
}

MenuRow rulesRow()
{
    return MenuRow{kRules,
                   std::vector<std::string>(std::begin(kRulesNames), std::end(kRulesNames))};
}
} // namespace

TitleMenu::TitleMenu(const Settings& settings)
    : title("Velmora",
            {{kPlayTheBot}, {kTwoPlayers}, {kFreeTable}, {kWatchTheBot}, {kSettings}, {kQuit}}),
      bot(kPlayTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}}),
      twoPlayers(kTwoPlayers, {rulesRow(), {kStart}, {kBack}}),
      watch(kWatchTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}}),
      settingsScreen(settingsPage(settings))
{
    useSettings(settings);
}

MenuOutcome TitleMenu::press(MenuKey key)
{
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
    return settingsShown(settingsScreen, given);
}

void TitleMenu::useSettings(const Settings& changed)
{
    const std::size_t highlighted = settingsScreen.highlighted();
    given = changed;
    settingsScreen = settingsPage(changed);
    settingsScreen.hover(highlighted);
    for (MenuPage* page : {&bot, &watch})
        page->choose(kLevel, nameOf(changed.level));
    for (MenuPage* page : {&bot, &twoPlayers, &watch})
        page->choose(kRules, changed.rules);
}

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
        for (MenuPage* page : {&bot, &twoPlayers, &watch})
            page->choose(kRules, now.rules);
    }
}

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
        else
        {
            screen = taken == kPlayTheBot   ? Screen::Bot
                     : taken == kTwoPlayers ? Screen::TwoPlayers
                     : taken == kSettings   ? Screen::Settings
                                            : Screen::Watch;
            shown().hover(0);
        }
        return outcome;
    }
    if (answer == PageAnswer::Back || shown().highlightedLabel() == kBack)
    {
        screen = Screen::Title;
        return outcome;
    }
    // The game started from a page comes back to the title, on the mode's row.
    outcome = start();
    screen = Screen::Title;
    return outcome;
}

MenuOutcome TitleMenu::start() const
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
        outcome.arguments = {"--versus", "player", "--rules", twoPlayers.valueOf(kRules)};
        break;
    case Screen::Watch:
        outcome.arguments = {
            "--demo",  "--versus",           "bot", "--bot-level", watch.valueOf(kLevel),
            "--rules", watch.valueOf(kRules)};
        break;
    case Screen::Title:
    case Screen::Settings:
        break;
    }
    return outcome;
}
