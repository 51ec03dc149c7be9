#pragma once

#include "menu/MenuPage.hpp"
#include "menu/Settings.hpp"

#include <string>
#include <utility>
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
/// choices opens a page of its own (its level and rules, names, Start, Back). Each mode is asked
/// for as its command line, so that the menu starts every mode the way the command line does. The
/// pages keep their choices, fields and highlights for as long as the menu lives; once a mode
/// starts, the menu goes back to the title, for the player's return, or to the mode's page with
/// the reason when the mode could not start (cameBack).
class TitleMenu
{
public:
    /// The pages start on `settings`' level and rules, and the Settings screen shows them.
    explicit TitleMenu(const Settings& settings = Settings{});

    MenuOutcome press(MenuKey key);
    void hover(std::size_t row) { shown().hover(row); }
    MenuOutcome click(std::size_t row, RowPart part);
    /// Tab and Shift+Tab on the page shown.
    void tab(bool backwards) { shown().tab(backwards); }
    /// The field that takes typing on the page shown; null when none does.
    TextField* focusedField() { return shown().focusedField(); }
    /// A field of the page shown was typed or pasted into: an invite in the join page's first
    /// field fills both of its fields.
    void edited();
    /// The mode last started ended before it began, because of `why`: its page is shown again,
    /// saying so.
    void cameBack(const std::string& why);

    /// The player's name that a network match's side goes by; empty for the side's default.
    void setPlayerName(std::string name);
    /// The transit relay ("HOST:PORT") a host waits at and a joiner tries; empty for none.
    void setRelay(std::string address);

    /// The page on the screen.
    const MenuPage& page() const;

    /// The settings as the Settings screen shows them, with those it does not show as they were
    /// given.
    Settings settings() const;
    /// Shows `changed` on the Settings screen, and its level and rules on every page that chooses
    /// them, as a change of the defaults does.
    void useSettings(const Settings& changed);

private:
    enum class Screen
    {
        Title,
        Bot,
        TwoPlayers,
        Watch,
        Online,
        Host,
        Join,
        Settings,
    };

    MenuPage& shown();
    /// The page on the screen of `menu`, const or not.
    template <class Menu> static auto& pageOf(Menu& menu);
    /// What an answer of the page on the screen leads to.
    MenuOutcome follow(PageAnswer answer);
    /// The page's Start taken: the mode's command line; Stay, with a field saying why, when a
    /// field holds what cannot start it.
    MenuOutcome start();
    /// The join page's Join: the invite, or the address and the code.
    MenuOutcome startJoin();
    /// The pages choose the default level and rules that the Settings screen changed from
    /// `before`'s.
    void takeDefaults(const Settings& before);

    Screen screen = Screen::Title;
    /// The page the last mode was started from.
    Screen startedFrom = Screen::Title;
    MenuPage title;
    MenuPage bot;
    MenuPage twoPlayers;
    MenuPage watch;
    MenuPage online;
    MenuPage host;
    MenuPage join;
    std::string playerName;
    std::string relay;
    /// The invite last pasted into the join page, and the code and address it filled in there:
    /// while they stand as filled, Join follows the invite, with all its ways to the host.
    std::string invite;
    std::string inviteCode;
    std::string inviteAddress;
    MenuPage settingsScreen;
    /// The settings given, which hold what the Settings screen does not show.
    Settings given;
};

/// The title's rows and the choices' labels, as the screen shows them.
namespace menuText
{
inline const char* const kPlayTheBot = "Play the bot";
inline const char* const kTwoPlayers = "Two players at this keyboard";
inline const char* const kPlayAFriend = "Play a friend online";
inline const char* const kFreeTable = "The free table";
inline const char* const kWatchTheBot = "Watch the bot";
inline const char* const kReplays = "Replays";
inline const char* const kSettings = "Settings";
inline const char* const kQuit = "Quit";
/// The online page's fields for the settings' name and relay.
inline const char* const kYourName = "Your name";
inline const char* const kRelay = "Relay";
inline const char* const kLevel = "Level";
inline const char* const kRules = "Rules";
inline const char* const kStart = "Start";
inline const char* const kBack = "Back";
inline const char* const kFirstPlayer = "Player 1";
inline const char* const kSecondPlayer = "Player 2";
inline const char* const kHostAMatch = "Host a match";
inline const char* const kJoinAMatch = "Join a match";
inline const char* const kHost = "Host";
inline const char* const kJoin = "Join";
inline const char* const kInviteOrCode = "Invite or code";
inline const char* const kAddress = "Address";
} // namespace menuText
