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
    Quit,
};

/// The pause over a game started from the menu: Resume, a new rack or match, Back to the menu,
/// Quit. Esc resumes, as it paused.
class PauseMenu
{
public:
    /// `match`: the game is a match, so a new one is a new match rather than a new rack.
    explicit PauseMenu(bool match);

    /// What the key chose; nothing while the pause stays up.
    std::optional<PauseChoice> press(MenuKey key);
    void hover(std::size_t row) { page.hover(row); }
    std::optional<PauseChoice> click(std::size_t row, RowPart part);

    const MenuPage& shown() const { return page; }

private:
    std::optional<PauseChoice> follow(PageAnswer answer) const;

    MenuPage page;
};
