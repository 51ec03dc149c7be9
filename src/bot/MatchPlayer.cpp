#include "bot/MatchPlayer.hpp"

#include "game/InputState.hpp"
#include "match/MatchSides.hpp"

#include <limits>
#include <utility>

namespace
{
/// A match ends by its own rules, never by the bot's limits on a game of its own.
BotLimits matchLimits()
{
    BotLimits limits;
    limits.mostShots = std::numeric_limits<int>::max();
    return limits;
}
} // namespace

MatchPlayer::MatchPlayer(const GameManager& game, MatchMode mode, const InputState& keys,
                         MatchBots bots, const std::string& rules)
    : MatchPlayer(game, sidesOf(mode), Side::First, keys, bots, rules)
{
}

MatchPlayer::MatchPlayer(const GameManager& game, MatchSides sides, Side breaker,
                         const InputState& keys, MatchBots bots, const std::string& rules)
    : sides(sides), rulesName(rules), keys(keys), setup(bots), nextSeed(bots.firstSeed),
      current(std::make_unique<Match>(game, sides, breaker, makeRules(rules)))
{
    makeBots();
}

MatchPlayer::~MatchPlayer() = default;

UpdateInput MatchPlayer::controls(float seconds, const GameManager& game)
{
    pace.note(seconds);
    if (current->isOver())
        secondsOver += seconds;
    switch (handsToPlay())
    {
    case Hands::Keys:
        return keys.controls(seconds);
    case Hands::Bot:
        return pace.play(botForVisit(game), seconds, game).value_or(UpdateInput{seconds});
    case Hands::None:
        break;
    }
    return UpdateInput{seconds};
}

void MatchPlayer::played(const GameManager& game, float seconds)
{
    current->afterUpdate(game, seconds);
}

bool MatchPlayer::takesKeys() const
{
    return handsToPlay() == Hands::Keys;
}

std::string MatchPlayer::statusLine() const
{
    const Bot* bot = botOf(current->sideToPlay());
    return current->statusLine(bot != nullptr && bot->isThinking());
}

std::vector<MatchNews> MatchPlayer::takeNews()
{
    std::vector<MatchNews> told = std::move(earlierNews);
    earlierNews.clear();
    for (MatchNews& later : current->takeNews())
        told.push_back(std::move(later));
    return told;
}

void MatchPlayer::askForNewMatch()
{
    if (current->isOver())
        newMatchAsked = true;
}

bool MatchPlayer::wantsNewMatch() const
{
    if (!current->isOver())
        return false;
    // A match that starts again needs no Enter: the fresh table follows the pause.
    const bool byItself = sides.racksByItself || current->startsAgain();
    return newMatchAsked || (byItself && secondsOver >= kRackPause);
}

void MatchPlayer::startNewMatch(const GameManager& game)
{
    const Side breaker =
        current->startsAgain() ? current->breaker() : otherSide(current->breaker());
    for (MatchNews& told : current->takeNews())
        earlierNews.push_back(std::move(told));
    // The old bots may still be planning on their workers: they finish before they go.
    current = std::make_unique<Match>(game, sides, breaker, makeRules(rulesName));
    makeBots();
    newMatchAsked = false;
    secondsOver = 0.0f;
}

void MatchPlayer::rebuilt(const SavedTable& saved)
{
    // The saved state was checked before the table was offered for rebuilding.
    current->restoreState(saved.match);
    makeBots();
}

MatchPlayer::Hands MatchPlayer::handsToPlay() const
{
    if (current->isOver() || !current->isVisitOpen())
        return Hands::None;
    return current->isBot(current->sideToPlay()) ? Hands::Bot : Hands::Keys;
}

Bot& MatchPlayer::botForVisit(const GameManager& game)
{
    const Side side = current->sideToPlay();
    const std::size_t index = static_cast<std::size_t>(side);
    if (botVisits[index] != current->visitNumber())
    {
        // A visit of the bot's that ended before its shot leaves it mid-visit: a fresh bot
        // starts the new one.
        if (botVisits[index] != 0 && !bots[index]->isVisitOver())
            makeBot(side);
        botVisits[index] = current->visitNumber();
        ShotDemands demands;
        demands.mayHitFirst = current->firstContactsAllowed(game);
        demands.foulOtherwise = current->rules().isContactRequired();
        demands.breaks = current->isBreakDue();
        demands.mustStayUp = current->ballsThatLose(game);
        bots[index]->playOneVisit(demands);
    }
    return *bots[index];
}

void MatchPlayer::makeBots()
{
    for (Side side : {Side::First, Side::Second})
    {
        const std::size_t index = static_cast<std::size_t>(side);
        bots[index].reset();
        botVisits[index] = 0;
        if (current->isBot(side))
            makeBot(side);
    }
}

void MatchPlayer::makeBot(Side side)
{
    // Each bot has a seed of its own, so two bots never make the same choices.
    const std::size_t index = static_cast<std::size_t>(side);
    bots[index] =
        std::make_unique<Bot>(nextSeed++, matchLimits(), setup.planning, setup.levels[index]);
}
