#pragma once

#include "app/ControlSource.hpp"
#include "bot/MatchPlayer.hpp"

#include <optional>
#include <string>

/// A match at main's pace (MatchPlayer) as the session's source: an update is due once more than
/// 1/60 s has passed, Enter asks for the next match once one is over, and the next match asks
/// for a fresh table.
class MatchSource : public ControlSource
{
public:
    /// Starts a match on `game` under the rules called `rules`, the first side breaking. `keys`
    /// is main's held-key state and must outlive the source.
    MatchSource(const GameManager& game, MatchMode mode, const InputState& keys,
                MatchBots bots = {}, const std::string& rules = kDefaultRules);
    /// Starts a match between `sides`, the bot playing those it says, `breaker` breaking.
    MatchSource(const GameManager& game, MatchSides sides, Side breaker, const InputState& keys,
                MatchBots bots, const std::string& rules);

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override;
    std::optional<std::string> statusLine() const override;
    std::vector<MatchNews> takeNews() override { return play.takeNews(); }
    const Match* shownMatch() const override { return &play.match(); }
    std::optional<BotLevel> botLevelOf(Side side) const override;
    void askForNewGame() override;
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    void rebuilt(const GameManager& game, const SavedTable& saved) override;

    const Match* playedMatch() const override { return &play.match(); }

    const Match& match() const { return play.match(); }
    /// The bot playing `side`; null for a player's side.
    const Bot* botOf(Side side) const { return play.botOf(side); }

private:
    MatchPlayer play;
};
