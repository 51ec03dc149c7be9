#pragma once

#include "app/MessageLine.hpp"
#include "app/SeriesScore.hpp"
#include "bot/BotLevel.hpp"
#include "game/BallSet.hpp"
#include "match/MatchNews.hpp"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Text.hpp>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GameManager;
class Match;

namespace sf
{
class Font;
class Texture;
} // namespace sf

/// What the window tells of a match in the grey band under the table, in the game's metres: each
/// side's name with its role and its tray of the balls it has potted, the message line of the
/// match's events, and the series score, drawn with the font and the sprite sheet of the game
/// last shown.
class StoryPanel : public sf::Drawable
{
public:
    StoryPanel();

    /// Takes the events told since the last frame into the message line; a result counts in
    /// `series`.
    void tell(const std::vector<MatchNews>& news, SeriesScore& series);
    /// Takes `text`, which is none of the match's events, into the message line.
    void tellAside(std::string text) { line.add(std::move(text)); }
    /// Shows `match` (null for none) as it stands on `game`, and lets `seconds` pass on the
    /// message line. `levels` are the bots' levels of the two sides, none for a player. `game`
    /// must outlive the panel's drawing until the next call.
    void show(const GameManager& game, const Match* match,
              const std::array<std::optional<BotLevel>, 2>& levels, const SeriesScore& series,
              float seconds);

    /// A side's tray: the balls, each drawn full (potted) or faded (still on the table).
    struct TrayBall
    {
        int number = 0;
        bool potted = true;
    };
    /// What the tray of `side` shows of `match` with the balls `down`: in eight-ball, once a
    /// group is taken, its balls, and the black once it is the side's last; otherwise the balls
    /// the side's shots potted.
    static std::vector<TrayBall> trayOf(const Match& match, std::size_t sideIndex, BallSet down);
    /// "You", "Bot (hard)", "Player 1": the side's name on the screen and the bot's level.
    static std::string nameWithRole(const Match& match, std::size_t sideIndex,
                                    std::optional<BotLevel> level);

    /// The help for what acts now in `match` (null while none is played): the keys at the
    /// player's own turn, none but Esc in the other side's visit, Enter once the match is over,
    /// that the bot plays when bots play both sides; "Esc: menu" always, and Ctrl+C where
    /// there is something to copy.
    static std::string helpText(const Match* match, bool takesKeys, bool copies);

    const MessageLine& messages() const { return line; }
    const sf::Text& nameText(std::size_t sideIndex) const { return names[sideIndex]; }
    const sf::Text& messageText() const { return messageLines; }
    const sf::Text& seriesText() const { return series; }

    /// Where the names and trays stand, metres from the view's centre: under the help, over the
    /// status line, which keeps its place (Hud) and has two lines.
    static constexpr float kNamesTop = 1.9f;
    static constexpr std::size_t kStatusLines = 2;
    /// The message line, under the status line, and the series at the bottom.
    static constexpr float kMessagesTop = 2.8f;
    static constexpr float kSeriesTop = 3.17f;
    /// The left edge of every text and the width none may pass, metres.
    static constexpr float kLeft = -4.4f;
    static constexpr float kWidth = 8.8f;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    const sf::Texture* sheet = nullptr;
    MessageLine line;
    std::array<sf::Text, 2> names;
    std::array<std::vector<TrayBall>, 2> trays;
    sf::Text messageLines;
    sf::Text series;
    bool matchShown = false;
};
