/*
 * Lays out and draws the names, ball trays, messages and series score in the band under the table.
 * Events enter through tell(); show() then turns them, the match and the pocketed balls into
 * finished strings and trays, and draw() paints only what show() left behind. So tell() comes
 * before show() for its events to appear in the same frame, and show() supplies the fonts and the
 * sheet that drawing needs.
 */
#include "app/StoryPanel.hpp"

#include "game/GameManager.hpp"
#include "game/TableLayout.hpp"
#include "game/TextFit.hpp"
#include "match/EightBallRules.hpp"
#include "match/Match.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>

namespace
{
/// Glyphs are rasterised at this size in pixels and scaled down into metres, as the HUD's are.
constexpr unsigned int kCharacterSize = 25;
constexpr float kNameScale = 0.007f;
constexpr float kMessageScale = 0.0065f;
constexpr float kSeriesScale = 0.0065f;
/// The second side's name and tray start at the band's middle.
constexpr float kSecondSideLeft = 0.1f;
/// A tray's balls: their radius, the widest step between their centres, and the gap after the
/// name, metres.
constexpr float kTrayBallRadius = 0.09f;
constexpr float kTrayStep = 0.2f;
constexpr float kTrayGap = 0.12f;
/// A ball still on the table shows faded in its group's tray.
const sf::Color kFaded(255, 255, 255, 70);
const sf::Color kNameColour(0, 0, 0);
const sf::Color kMessageColour(255, 255, 170);
const sf::Color kSeriesColour(0, 0, 0);

void setUp(sf::Text& text, float scale, sf::Color colour, float x, float y)
{
    text.setCharacterSize(kCharacterSize);
    text.setScale(scale, scale);
    text.setFillColor(colour);
    text.setPosition(x, y);
}

float leftOf(std::size_t sideIndex)
{
    return sideIndex == 0 ? StoryPanel::kLeft : kSecondSideLeft;
}

// The first side stops kTrayGap short of the second's start, at 0.1 - 0.12 = -0.02 m, which keeps
// its tray off the other name; the second runs to the band's edge, -4.4 + 8.8 = 4.4 m.
float rightOf(std::size_t sideIndex)
{
    return sideIndex == 0 ? kSecondSideLeft - kTrayGap : StoryPanel::kLeft + StoryPanel::kWidth;
}
} // namespace

StoryPanel::StoryPanel()
{
    for (std::size_t side = 0; side < names.size(); ++side)
        setUp(names[side], kNameScale, kNameColour, leftOf(side), kNamesTop);
    setUp(messageLines, kMessageScale, kMessageColour, kLeft, kMessagesTop);
    setUp(series, kSeriesScale, kSeriesColour, kLeft, kSeriesTop);
}

void StoryPanel::tell(const std::vector<MatchNews>& news, SeriesScore& score)
{
    for (const MatchNews& told : news)
    {
        line.add(told.text);
        score.count(told);
    }
}

void StoryPanel::show(const GameManager& game, const Match* match,
                      const std::array<std::optional<BotLevel>, 2>& levels,
                      const SeriesScore& score, float seconds)
{
    // Each fresh table is a new game with its own font and sheet.
    sheet = &game.spriteSheet();
    const sf::Font& font = game.hud().textFont();
    for (sf::Text* text : {&names[0], &names[1], &messageLines, &series})
        text->setFont(font);
    const BallSet down = game.pocketedBalls();
    line.advance(seconds);
    std::string shown;
    for (const std::string& message : line.shown())
        shown += (shown.empty() ? "" : "\n") + fitText(message, messageLines, kWidth, 1);
    if (messageLines.getString() != shown)
        messageLines.setString(shown);

    // Without a match the names, trays and series keep their old contents, and this flag alone
    // stops draw() from painting them. The messages are already updated above, as they show
    // without a match too.
    matchShown = match != nullptr;
    if (!matchShown)
        return;
    const std::string seriesLine = fitText(score.text(*match), series, kWidth, 1);
    if (series.getString() != seriesLine)
        series.setString(seriesLine);
    for (std::size_t side = 0; side < names.size(); ++side)
    {
        const float width = rightOf(side) - leftOf(side);
        // A name is fitted to half its side's width, 4.38 / 2 = 2.19 m for the first side and 4.3
        // / 2 = 2.15 m for the second; the rest is left to the tray.
        const std::string name =
            fitText(nameWithRole(*match, side, levels[side]), names[side], width / 2.0f, 1);
        if (names[side].getString() != name)
            names[side].setString(name);
        trays[side] = trayOf(*match, side, down);
    }
}

std::vector<StoryPanel::TrayBall> StoryPanel::trayOf(const Match& match, std::size_t sideIndex,
                                                     BallSet down)
{
    const Side side = static_cast<Side>(sideIndex);
    std::vector<TrayBall> tray;
    // The tray lists the whole group in number order. A ball counts as potted whoever sank it,
    // since `down` holds the table's pocketed balls and not one side's.
    if (const std::optional<BallSet> group = match.rules().groupBallsOf(side))
    {
        for (int number = BallSet::kLowest; number <= BallSet::kHighest; ++number)
        {
            if (group->contains(number))
                tray.push_back({number, down.contains(number)});
        }
        // The black joins only when no ball of the group is left on the table: with one still up,
        // the difference holds that ball and the tray stays at the group alone.
        if ((*group - down).empty())
            tray.push_back({EightBallRules::kBlack, down.contains(EightBallRules::kBlack)});
        return tray;
    }
    // With no group there is nothing to show as remaining, so these balls are all drawn full and
    // `down` plays no part.
    const BallSet potted = match.ballsPottedBy(side);
    for (int number = BallSet::kLowest; number <= BallSet::kHighest; ++number)
    {
        if (potted.contains(number))
            tray.push_back({number, true});
    }
    return tray;
}

std::string StoryPanel::helpText(const Match* match, bool takesKeys, bool copies)
{
    std::string help;
    // A finished match is tested first, so one between two bots gets the line on what follows
    // rather than "The bot is playing". When no case applies, the Esc line stands alone.
    if (match != nullptr && match->isOver())
    {
        if (match->startsAgain())
            help = "The match starts again by itself\n";
        else if (match->sides().racksByItself)
            help = "The next match follows by itself\n";
        else
            help = "Enter: next match\n";
    }
    else if (match != nullptr && match->isBot(Side::First) && match->isBot(Side::Second))
        help = "The bot is playing\n";
    else if (takesKeys)
        help = "WASD: move the cube, Q/E: turn it\n"
               "Left/Right: aim, Space: hold to charge, release to shoot\n";
    if (copies)
        help += "Ctrl+C: copy the invite\n";
    return help + "Esc: menu";
}

std::string StoryPanel::nameWithRole(const Match& match, std::size_t sideIndex,
                                     std::optional<BotLevel> level)
{
    const Side side = static_cast<Side>(sideIndex);
    std::string name = match.onScreen([&match, side] { return match.nameOf(side); });
    if (level && match.isBot(side))
        name += std::string(" (") + nameOf(*level) + ")";
    return name;
}

// The caller's render states are ignored, so a transform passed in has no effect: positions are
// metres in the target's current view.
void StoryPanel::draw(sf::RenderTarget& target, sf::RenderStates) const
{
    if (matchShown)
    {
        for (std::size_t side = 0; side < names.size(); ++side)
        {
            target.draw(names[side], sf::RenderStates::Default);
            const std::vector<TrayBall>& tray = trays[side];
            if (tray.empty())
                continue;
            // The balls close up when a long tray would pass the side's half of the band.
            const float first = names[side].getGlobalBounds().left +
                                names[side].getGlobalBounds().width + kTrayGap + kTrayBallRadius;
            const float room = rightOf(side) - kTrayBallRadius - first;
            // With 1.85 m of room, eight balls could spread to 1.85 / 7 = 0.26 and so keep the 0.2
            // step, while fifteen get 1.85 / 14 = 0.13, less than a ball's 0.18 diameter, and
            // overlap. A lone ball has no step to divide by.
            const float step =
                tray.size() < 2 ? kTrayStep
                                : std::min(kTrayStep, room / static_cast<float>(tray.size() - 1));
            sf::CircleShape ball(kTrayBallRadius, 24);
            ball.setOrigin(kTrayBallRadius, kTrayBallRadius);
            ball.setTexture(sheet);
            for (std::size_t i = 0; i < tray.size(); ++i)
            {
                ball.setTextureRect(layout::ballCell(tray[i].number));
                // The fill colour multiplies the sheet's pixels: white leaves them as they are,
                // and alpha 70 of 255 lets the band show through.
                ball.setFillColor(tray[i].potted ? sf::Color::White : kFaded);
                ball.setPosition(first + step * static_cast<float>(i),
                                 kNamesTop + kTrayBallRadius + 0.01f);
                target.draw(ball, sf::RenderStates::Default);
            }
        }
        target.draw(series, sf::RenderStates::Default);
    }
    target.draw(messageLines, sf::RenderStates::Default);
}
