#pragma once

#include "menu/MenuPage.hpp"

#include <string>
#include <vector>

/// What the menu asks for once the player has chosen.
struct MenuOutcome
{
    enum class Kind
    {
        /// Nothing yet: the menu stays up.
        Stay,
        /// Play the mode the command line's `arguments` ask for.
        Play,
        /// Leave the game.
        Quit,
        /// Show the Replays screen, the recordings to play back.
        Replays,
    };
    Kind kind = Kind::Stay;
    /// The arguments after the program's name that start the mode chosen, as a player would type
    /// them; empty for the free table.
    std::vector<std::string> arguments = {};
    /// Whether the mode plays a match, whose pause offers a new match rather than a new rack.
    bool isMatch = false;
    /// Whether it plays a recording back, which Esc leaves for the Replays screen.
    bool isReplay = false;
};

/// The title menu's pages and the way between them: the title lists the modes, and a mode with
/// choices opens a page of its own (its level and rules, Start, Back). Each mode is asked for as
/// its command line, so that the menu starts every mode the way the command line does. The pages
/// keep their choices and highlights for as long as the menu lives; once a mode starts, the menu
/// goes back to the title, for the player's return.
class TitleMenu
{
public:
    TitleMenu();

    MenuOutcome press(MenuKey key);
    void hover(std::size_t row) { shown().hover(row); }
    MenuOutcome click(std::size_t row, RowPart part);

    /// The page on the screen.
    const MenuPage& page() const;

private:
    enum class Screen
    {
        Title,
        Bot,
        TwoPlayers,
        Watch,
    };

    MenuPage& shown();
    /// The page on the screen of `menu`, const or not.
    template <class Menu> static auto& pageOf(Menu& menu);
    /// What an answer of the page on the screen leads to.
    MenuOutcome follow(PageAnswer answer);
    /// The page's Start taken: the mode's command line.
    MenuOutcome start() const;

    Screen screen = Screen::Title;
    MenuPage title;
    MenuPage bot;
    MenuPage twoPlayers;
    MenuPage watch;
};

/// The title's rows and the choices' labels, as the screen shows them.
namespace menuText
{
inline const char* const kPlayTheBot = "Play the bot";
inline const char* const kTwoPlayers = "Two players at this keyboard";
inline const char* const kFreeTable = "The free table";
inline const char* const kWatchTheBot = "Watch the bot";
inline const char* const kReplays = "Replays";
inline const char* const kQuit = "Quit";
inline const char* const kLevel = "Level";
inline const char* const kRules = "Rules";
inline const char* const kStart = "Start";
inline const char* const kBack = "Back";
} // namespace menuText
