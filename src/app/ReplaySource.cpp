#include "app/ReplaySource.hpp"

#include "game/GameManager.hpp"
#include "match/Match.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
/// The paces a replay plays at, times the recorded one.
constexpr int kSpeeds[] = {1, 2, 4, 8};
/// The most recorded seconds a replay at a changed pace plays ahead of the clock, after frames
/// that came late, so that it never rushes through a long stretch at once.
constexpr float kMostCredit = 0.25f;

/// How far `game` has gone: the visit of its match, or without one the shots fired.
int progressOf(const Match* match, const GameManager& game)
{
    return match != nullptr ? match->visitNumber() : game.shotsFired();
}
} // namespace

ReplaySource::ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then,
                           std::vector<RecordedRebuild> rebuilds)
    : recorded(std::move(recorded)), rebuilds(std::move(rebuilds)), then(std::move(then))
{
}

bool ReplaySource::isRebuildNext() const
{
    // Rebuilds placed past the last update come after it.
    return rebuildsMade < rebuilds.size() &&
           (rebuilds[rebuildsMade].afterUpdates <= given || given == recorded.size());
}

std::optional<UpdateInput> ReplaySource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    if (isFinished())
        return then->nextUpdate(elapsedSeconds, game);
    // The game is rebuilt before the next update is played.
    if (isRebuildNext())
        return std::nullopt;
    if (!controlled)
    {
        if (elapsedSeconds < recorded[given].seconds)
            return std::nullopt;
        return recorded[given++];
    }
    if (skipping)
    {
        const int now = progressOf(then->playedMatch(), game);
        if (!skipFrom)
            skipFrom = now;
        if (now <= *skipFrom)
            return give();
        // The next visit has begun: the replay goes on at its pace from here.
        skipping = false;
        skipFrom.reset();
        credit = 0.0f;
        base = elapsedSeconds;
    }
    lastAsked = elapsedSeconds;
    if (paused)
        return std::nullopt;
    const float played =
        credit + std::max(0.0f, elapsedSeconds - base) * static_cast<float>(speed());
    if (played < recorded[given].seconds)
        return std::nullopt;
    credit = std::min(played - recorded[given].seconds, kMostCredit);
    return give();
}

UpdateInput ReplaySource::give()
{
    // The clock of the next update starts once this one is played.
    base = 0.0f;
    lastAsked = 0.0f;
    return recorded[given++];
}

void ReplaySource::settle()
{
    if (controlled && !paused && !skipping)
        credit = std::min(credit + std::max(0.0f, lastAsked - base) * static_cast<float>(speed()),
                          kMostCredit);
    base = lastAsked;
    controlled = true;
}

std::optional<std::string> ReplaySource::statusLine() const
{
    std::optional<std::string> line = then->statusLine();
    if (!controlled)
        return line;
    // Once it is over, the replay's pace is no longer shown, where nothing else is either.
    if (isFinished())
        return line ? line : std::string();
    const std::string pace =
        paused ? std::string("Replay paused") : "Replay " + std::to_string(speed()) + "x";
    return line ? *line + "   [" + pace + "]" : pace;
}

bool ReplaySource::isCatchingUp() const
{
    return isFinished() ? then->isCatchingUp() : skipping;
}

bool ReplaySource::hasUpdatesInHand() const
{
    return isFinished() ? then->hasUpdatesInHand() : controlled && !paused;
}

void ReplaySource::togglePause()
{
    settle();
    paused = !paused;
}

void ReplaySource::faster()
{
    settle();
    pace = std::min(pace + 1, std::size(kSpeeds) - 1);
}

void ReplaySource::slower()
{
    settle();
    pace = pace == 0 ? 0 : pace - 1;
}

void ReplaySource::skipToNextVisit()
{
    settle();
    skipping = true;
    skipFrom.reset();
}

int ReplaySource::speed() const
{
    return kSpeeds[pace];
}

float ReplaySource::dueAfter() const
{
    if (isFinished())
        return then->dueAfter();
    if (isRebuildNext())
        return 0.0f;
    if (!controlled)
        return recorded[given].seconds;
    if (skipping)
        return 0.0f;
    if (paused)
        return kUpdateInterval;
    return base + std::max(0.0f, recorded[given].seconds - credit) / static_cast<float>(speed());
}

void ReplaySource::played(const GameManager& game, float seconds)
{
    then->played(game, seconds);
}

bool ReplaySource::wantsNewGame() const
{
    return isFinished() && then->wantsNewGame();
}

void ReplaySource::startNewGame(const GameManager& game)
{
    then->startNewGame(game);
}

std::optional<SavedTable> ReplaySource::tableToRebuild() const
{
    if (isRebuildNext())
        return rebuilds[rebuildsMade].saved;
    return isFinished() ? then->tableToRebuild() : std::nullopt;
}

void ReplaySource::rebuilt(const GameManager& game, const SavedTable& saved)
{
    if (isRebuildNext())
        ++rebuildsMade;
    then->rebuilt(game, saved);
}
