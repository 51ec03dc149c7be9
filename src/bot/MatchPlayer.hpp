#pragma once

#include "bot/Bot.hpp"
#include "bot/BotLevel.hpp"
#include "bot/BotPace.hpp"
#include "game/UpdateInput.hpp"
#include "match/Match.hpp"
#include "match/RulesByName.hpp"
#include "match/SavedTable.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameManager;
class InputState;

/// How the bots of a match play.
struct MatchBots
{
    /// The strength of the bot on each side, the first side's first; a player's side has none.
    std::array<BotLevel, 2> levels{BotLevel::Normal, BotLevel::Normal};
    /// The seed of the first bot made; each bot made after it has the next.
    std::uint32_t firstSeed = 1;
    /// On a worker thread in a window; inline where nothing watches and updates may take long.
    Planning planning = Planning::Background;
};

/// A match at the loop's pace, with no window. Its rules say whose visit it is, and that side's
/// controls play it: the keys for a player, a bot for the bot, which plans on a worker thread
/// (or inline) and plays one visit at a time, as the rules ask of its shot. From a visit's shot
/// until the visit ends, and once the match is over, every update holds no key. A finished match
/// waits for a new one to be asked for (between two bots, for kRackPause) and then for a fresh
/// table, on which the other side breaks; a match that starts again (the black on an eight-ball
/// break) asks for it after the same pause, its breaker breaking again.
class MatchPlayer
{
public:
    /// Starts a match on `game` under the rules called `rules` (one makeRules knows), the first
    /// side breaking. `keys` is the loop's held-key state and must outlive the match.
    MatchPlayer(const GameManager& game, MatchMode mode, const InputState& keys,
                MatchBots bots = {}, const std::string& rules = kDefaultRules);
    /// Starts a match between `sides`, the bot playing those it says, `breaker` breaking.
    MatchPlayer(const GameManager& game, MatchSides sides, Side breaker, const InputState& keys,
                MatchBots bots, const std::string& rules);
    ~MatchPlayer();
    MatchPlayer(const MatchPlayer&) = delete;
    MatchPlayer& operator=(const MatchPlayer&) = delete;

    /// The controls of an update of `seconds` that is due now: the keys of the side to play,
    /// or its bot's, or none held.
    UpdateInput controls(float seconds, const GameManager& game);
    /// Lets the rules read the game after an update of `seconds`, whichever source gave it: a
    /// recording's updates count as this match's own.
    void played(const GameManager& game, float seconds);
    /// Whether the keys play the update that is due.
    bool takesKeys() const;
    /// The score and whose turn it is, or the result.
    std::string statusLine() const;
    /// Once the match is over, a new one follows on a fresh table.
    void askForNewMatch();
    /// Whether the next match is due, on a fresh table.
    bool wantsNewMatch() const;
    /// Starts the next match on the fresh `game`.
    void startNewMatch(const GameManager& game);
    /// Takes the match's state from `saved`: the match goes on from it on the rebuilt game, each
    /// bot starting its visit afresh.
    void rebuilt(const SavedTable& saved);

    const Match& match() const { return *current; }
    /// The events of the match the window has yet to tell (Match::takeNews).
    std::vector<MatchNews> takeNews();
    /// The strength of the bot on `side`, were the bot to play it.
    BotLevel levelOf(Side side) const { return setup.levels[static_cast<std::size_t>(side)]; }
    /// The bot playing `side`; null for a player's side.
    const Bot* botOf(Side side) const { return bots[static_cast<std::size_t>(side)].get(); }

private:
    /// Who plays the update that is due.
    enum class Hands
    {
        /// Nobody, from a visit's shot until the visit ends and once the match is over: no key
        /// is held.
        None,
        Keys,
        Bot,
    };
    Hands handsToPlay() const;
    /// The bot of the side to play, playing the visit that is open on `game` as the rules ask:
    /// a fresh one when the bot's last visit ended before its shot.
    Bot& botForVisit(const GameManager& game);
    /// New bots for the sides the bot plays.
    void makeBots();
    /// A new bot for `side`, with the next seed.
    void makeBot(Side side);

    MatchSides sides;
    /// The name of the rules every match is played under.
    std::string rulesName;
    const InputState& keys;
    MatchBots setup;
    /// The seed of the next bot made.
    std::uint32_t nextSeed;
    /// The match being played.
    std::unique_ptr<Match> current;
    std::array<std::unique_ptr<Bot>, 2> bots;
    /// The visit each bot was last asked to play; 0 for none.
    std::array<int, 2> botVisits{0, 0};
    BotPace pace;
    bool newMatchAsked = false;
    /// The news of a match that ended before the window took it.
    std::vector<MatchNews> earlierNews;
    /// Seconds of updates since the match ended.
    float secondsOver = 0.0f;
};
