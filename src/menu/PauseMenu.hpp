#pragma once

#include "menu/MenuPage.hpp"

#include <cstddef>
#include <optional>

/// What the player chose in the pause.
enum class PauseChoice
{
    Resume,
    /// A new rack on the free table, a new match in a match.
    NewGame,
    BackToMenu,
    /// Over the network: leave the match, the other side told, and go back to the menu.
    LeaveMatch,
    Quit,
};

/// The pause over a game started from the menu: Resume, a new rack or match, Back to the menu,
/// Quit. Esc resumes, as it paused. Over the network the other side plays on: there the pause
/// offers Resume, Leave the match and Quit, and asks once more before leaving.
class PauseMenu
{
public:
    /// `match`: the game is a match, so a new one is a new match rather than a new rack.
    /// `network`: the match is played over the network.
    explicit PauseMenu(bool match, bool network = false);

    /// What the key chose; nothing while the pause stays up.
    std::optional<PauseChoice> press(MenuKey key);
    void hover(std::size_t row) { shownPage().hover(row); }
    std::optional<PauseChoice> click(std::size_t row, RowPart part);

    const MenuPage& shown() const { return asking ? confirm : page; }

private:
    MenuPage& shownPage() { return asking ? confirm : page; }
    std::optional<PauseChoice> follow(PageAnswer answer);

    MenuPage page;
    /// "Leave the match?": the question asked once more before leaving.
    MenuPage confirm;
    bool asking = false;
};
