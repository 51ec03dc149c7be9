#include "app/MatchSource.hpp"

#include "app/DemoSource.hpp"
#include "app/InputState.hpp"

#include <limits>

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

MatchSource::MatchSource(const GameManager& game, MatchMode mode, const InputState& keys,
                         MatchBots bots, const std::string& rules)
    : MatchSource(game, sidesOf(mode), Side::First, keys, bots, rules)
{
}

MatchSource::MatchSource(const GameManager& game, MatchSides sides, Side breaker,
                         const InputState& keys, MatchBots bots, const std::string& rules)
    : sides(sides), rulesName(rules), keys(keys), setup(bots), nextSeed(bots.firstSeed),
      rules(std::make_unique<Match>(game, sides, breaker, makeRules(rules)))
{
    makeBots();
}

std::optional<UpdateInput> MatchSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    return controls(elapsedSeconds, game);
}

UpdateInput MatchSource::controls(float seconds, const GameManager& game)
{
    pace.note(seconds);
    if (rules->isOver())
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

void MatchSource::played(const GameManager& game, float seconds)
{
    rules->afterUpdate(game, seconds);
}

bool MatchSource::takesKeys() const
{
    return handsToPlay() == Hands::Keys;
}

std::optional<std::string> MatchSource::statusLine() const
{
    const Bot* bot = botOf(rules->sideToPlay());
    return rules->statusLine(bot != nullptr && bot->isThinking());
}

void MatchSource::askForNewGame()
{
    if (rules->isOver())
        newMatchAsked = true;
}

bool MatchSource::wantsNewGame() const
{
    if (!rules->isOver())
        return false;
    // A match that starts again needs no Enter: the fresh table follows the pause.
    const bool byItself = sides.racksByItself || rules->startsAgain();
    return newMatchAsked || (byItself && secondsOver >= kDemoRackPause);
}

void MatchSource::startNewGame(const GameManager& game)
{
    const Side breaker = rules->startsAgain() ? rules->breaker() : otherSide(rules->breaker());
    // The old bots may still be planning on their workers: they finish before they go.
    rules = std::make_unique<Match>(game, sides, breaker, makeRules(rulesName));
    makeBots();
    newMatchAsked = false;
    secondsOver = 0.0f;
}

void MatchSource::rebuilt(const GameManager&, const SavedTable& saved)
{
    // The saved state was checked before the table was offered for rebuilding.
    rules->restoreState(saved.match);
    makeBots();
}

MatchSource::Hands MatchSource::handsToPlay() const
{
    if (rules->isOver() || !rules->isVisitOpen())
        return Hands::None;
    return rules->isBot(rules->sideToPlay()) ? Hands::Bot : Hands::Keys;
}

Bot& MatchSource::botForVisit(const GameManager& game)
{
    const Side side = rules->sideToPlay();
    const std::size_t index = static_cast<std::size_t>(side);
    if (botVisits[index] != rules->visitNumber())
    {
        // A visit of the bot's that ended before its shot leaves it mid-visit: a fresh bot
        // starts the new one.
        if (botVisits[index] != 0 && !bots[index]->isVisitOver())
            makeBot(side);
        botVisits[index] = rules->visitNumber();
        ShotDemands demands;
        demands.mayHitFirst = rules->firstContactsAllowed(game);
        demands.foulOtherwise = rules->rules().isContactRequired();
        demands.breaks = rules->isBreakDue();
        demands.mustStayUp = rules->ballsThatLose(game);
        bots[index]->playOneVisit(demands);
    }
    return *bots[index];
}

void MatchSource::makeBots()
{
    for (Side side : {Side::First, Side::Second})
    {
        const std::size_t index = static_cast<std::size_t>(side);
        bots[index].reset();
        botVisits[index] = 0;
        if (rules->isBot(side))
            makeBot(side);
    }
}

void MatchSource::makeBot(Side side)
{
    // Each bot has a seed of its own, so two bots never make the same choices.
    const std::size_t index = static_cast<std::size_t>(side);
    bots[index] =
        std::make_unique<Bot>(nextSeed++, matchLimits(), setup.planning, setup.levels[index]);
}
