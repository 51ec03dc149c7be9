/*
 * Runs the pause as two pages, its rows and a question before leaving, with `asking` telling which
 * one is shown and takes input. Keys and clicks go to the shown page, and follow() turns that
 * page's answer into a choice or into a switch of pages.
 */
#include "menu/PauseMenu.hpp"

#include <vector>

namespace
{
const char* const kResume = "Resume";
const char* const kNewRack = "New rack";
const char* const kNewMatch = "New match";
const char* const kBackToMenu = "Back to the menu";
const char* const kLeaveMatch = "Leave the match";
const char* const kQuit = "Quit";
const char* const kAskLeave = "Leave the match?";
const char* const kYesLeave = "Yes, leave";
const char* const kPlayOn = "No, play on";
const char* const kLeavingTold = "Your friend is told, and the match ends there too";

std::vector<MenuRow> pauseRows(bool match, bool network)
{
    // `network` outweighs `match`: a network game gets no row for a new match.
    if (network)
        return {{kResume}, {kLeaveMatch}, {kQuit}};
    return {{kResume}, {match ? kNewMatch : kNewRack}, {kBackToMenu}, {kQuit}};
}
} // namespace

PauseMenu::PauseMenu(bool match, bool network)
    : page("Paused", pauseRows(match, network)), confirm(kAskLeave, {{kPlayOn}, {kYesLeave}})
{
    confirm.setNotes({kLeavingTold});
}

std::optional<PauseChoice> PauseMenu::press(MenuKey key)
{
    return follow(shownPage().press(key));
}

std::optional<PauseChoice> PauseMenu::click(std::size_t row, RowPart part)
{
    return follow(shownPage().click(row, part));
}

std::optional<PauseChoice> PauseMenu::follow(PageAnswer answer)
{
    if (asking)
    {
        // Esc and "No" go back to the pause's rows.
        if (answer == PageAnswer::Back ||
            (answer == PageAnswer::Taken && confirm.highlightedLabel() == kPlayOn))
            asking = false;
        else if (answer == PageAnswer::Taken)
            return PauseChoice::LeaveMatch;
        // Closing the question yields no choice, so the Esc that closes it does not also resume
        // the game.
        return std::nullopt;
    }
    if (answer == PageAnswer::Back)
        return PauseChoice::Resume;
    if (answer != PageAnswer::Taken)
        return std::nullopt;
    const std::string& taken = page.highlightedLabel();
    if (taken == kResume)
        return PauseChoice::Resume;
    if (taken == kBackToMenu)
        return PauseChoice::BackToMenu;
    if (taken == kQuit)
        return PauseChoice::Quit;
    if (taken == kLeaveMatch)
    {
        asking = true;
        // The page is kept between questions, so its highlight may still be on "Yes, leave"; row 0
        // is "No, play on".
        confirm.hover(0);
        return std::nullopt;
    }
    // Only the new rack and new match rows are left; a row added without a test above would end up
    // here too.
    return PauseChoice::NewGame;
}
