#include "menu/TitleMenu.hpp"

#include "bot/BotLevel.hpp"
#include "match/RulesByName.hpp"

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

TitleMenu::TitleMenu()
    : title("Velmora",
            {{kPlayTheBot}, {kTwoPlayers}, {kFreeTable}, {kWatchTheBot}, {kReplays}, {kQuit}}),
      bot(kPlayTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}}),
      twoPlayers(kTwoPlayers, {rulesRow(), {kStart}, {kBack}}),
      watch(kWatchTheBot, {levelRow(), rulesRow(), {kStart}, {kBack}})
{
}

MenuOutcome TitleMenu::press(MenuKey key)
{
    return follow(shown().press(key));
}

MenuOutcome TitleMenu::click(std::size_t row, RowPart part)
{
    return follow(shown().click(row, part));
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
        else if (taken == kReplays)
            outcome.kind = MenuOutcome::Kind::Replays;
        else
        {
            screen = taken == kPlayTheBot   ? Screen::Bot
                     : taken == kTwoPlayers ? Screen::TwoPlayers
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
        break;
    }
    return outcome;
}
