#include "menu/TitleMenu.hpp"

#include "app/CommandLine.hpp"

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
    MenuOutcome last;
    for (const Key key : keys)
        last = menu.press(key);
    return last;
}

/// The menu's arguments read as the command line reads a player's.
CommandLine commandLineOf(const MenuOutcome& outcome)
{
    std::vector<const char*> argv = {"velmora"};
    for (const std::string& word : outcome.arguments)
        argv.push_back(word.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}
} // namespace

TEST(TitleMenu, EveryWayToAModeGivesACommandLineThatAsksForItsChoices)
{
    struct Case
    {
        const char* what;
        std::vector<Key> keys;
        std::optional<MatchMode> match;
        BotLevel level;
        const char* rules;
        bool demo;
    };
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
         {Key::Down, Key::Down, Key::Enter},
         std::nullopt,
         BotLevel::Normal,
         "race",
         false},
        {"up goes round past Quit and Replays to watch the bot, hard",
         {Key::Up, Key::Up, Key::Up, Key::Enter, Key::Left, Key::Left, Key::Down, Key::Left,
          Key::Enter},
         MatchMode::BotAgainstBot,
         BotLevel::Hard,
         "eight-ball",
         true},
        {"back from a page and on to the free table",
         {Key::Enter, Key::Back, Key::Down, Key::Down, Key::Enter},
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
        const CommandLine line = commandLineOf(outcome);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.match, c.match);
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.rules, c.rules);
        if (c.match != MatchMode::VersusPlayer)
        {
            EXPECT_EQ(line.botLevel, c.level);
        }
        EXPECT_EQ(waitsForUpdates(line), c.match.has_value());
        // Once a mode starts the menu stands on the title again, on that mode's row.
        EXPECT_EQ(menu.page().title(), "Velmora");
    }
}

TEST(TitleMenu, EscOnTheTitleOnlyShowsTheWayOutAndAPagesBackReturnsToTheTitle)
{
    TitleMenu menu;
    EXPECT_EQ(menu.press(Key::Back).kind, MenuOutcome::Kind::Stay);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kQuit);
    EXPECT_EQ(menu.press(Key::Enter).kind, MenuOutcome::Kind::Quit);

    TitleMenu paging;
    EXPECT_EQ(pressAll(paging, {Key::Down, Key::Down, Key::Down, Key::Enter}).kind,
              MenuOutcome::Kind::Stay);
    EXPECT_EQ(paging.page().title(), menuText::kWatchTheBot);
    EXPECT_EQ(paging.page().highlightedLabel(), menuText::kLevel);
    // Back, as the page's last row: Up goes round to it.
    EXPECT_EQ(pressAll(paging, {Key::Up, Key::Enter}).kind, MenuOutcome::Kind::Stay);
    EXPECT_EQ(paging.page().title(), "Velmora");
    EXPECT_EQ(paging.page().highlightedLabel(), menuText::kWatchTheBot);
}

TEST(TitleMenu, ClicksTakeRowsAndStepAChoiceBothWaysAndThePagesKeepTheirChoices)
{
    TitleMenu menu;
    menu.hover(3);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kWatchTheBot);
    menu.hover(99);
    EXPECT_EQ(menu.page().highlightedLabel(), menuText::kWatchTheBot);
    EXPECT_EQ(menu.click(0, RowPart::Body).kind, MenuOutcome::Kind::Stay);
    ASSERT_EQ(menu.page().title(), menuText::kPlayTheBot);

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
    EXPECT_EQ(menu.click(menu.page().rows().size() - 1, RowPart::Body).kind,
              MenuOutcome::Kind::Quit);
}

TEST(TitleMenu, ReplaysStandsAfterTheModesBeforeQuitAndAsksForItsScreen)
{
    TitleMenu menu;
    const std::vector<MenuRow>& rows = menu.page().rows();
    const auto rowOf = [&rows](const char* label)
    {
        return std::find_if(rows.begin(), rows.end(),
                            [label](const MenuRow& row) { return row.label == label; }) -
               rows.begin();
    };
    const auto replays = rowOf(menuText::kReplays);
    EXPECT_GT(replays, rowOf(menuText::kWatchTheBot));
    EXPECT_LT(replays, rowOf(menuText::kQuit));
    EXPECT_EQ(menu.click(static_cast<std::size_t>(replays), RowPart::Body).kind,
              MenuOutcome::Kind::Replays);
    EXPECT_EQ(menu.page().title(), "Velmora");
}
