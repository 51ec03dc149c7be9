#include "menu/PauseMenu.hpp"

namespace
{
const char* const kResume = "Resume";
const char* const kNewRack = "New rack";
const char* const kNewMatch = "New match";
const char* const kBackToMenu = "Back to the menu";
const char* const kQuit = "Quit";
} // namespace

PauseMenu::PauseMenu(bool match)
    : page("Paused", {{kResume}, {match ? kNewMatch : kNewRack}, {kBackToMenu}, {kQuit}})
{
}

std::optional<PauseChoice> PauseMenu::press(MenuKey key)
{
    return follow(page.press(key));
}

std::optional<PauseChoice> PauseMenu::click(std::size_t row, RowPart part)
{
    return follow(page.click(row, part));
}

std::optional<PauseChoice> PauseMenu::follow(PageAnswer answer) const
{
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
    return PauseChoice::NewGame;
}
