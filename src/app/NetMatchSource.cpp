/*
 * Passes the session's calls to one NetMatch, which takes over the peer at construction and holds
 * the match's state, and builds the header of a recording from that match once it has begun.
 */
#include "app/NetMatchSource.hpp"

#include <utility>

NetMatchSource::NetMatchSource(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
                               const InputState& keys)
    : match(std::move(peer), botPlays, botLevel, keys)
{
}

std::optional<UpdateInput> NetMatchSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    return match.nextUpdate(elapsedSeconds, game);
}

float NetMatchSource::dueAfter() const
{
    return match.dueAfter();
}

void NetMatchSource::played(const GameManager& game, float seconds)
{
    match.played(game, seconds);
}

bool NetMatchSource::takesKeys() const
{
    return match.takesKeys();
}

std::optional<std::string> NetMatchSource::statusLine() const
{
    return match.statusLine();
}

void NetMatchSource::askForNewGame()
{
    match.askForNewMatch();
}

bool NetMatchSource::wantsNewGame() const
{
    return match.wantsNewMatch();
}

void NetMatchSource::startNewGame(const GameManager& game)
{
    match.startNewMatch(game);
}

std::optional<SavedTable> NetMatchSource::tableToRebuild() const
{
    return match.tableToRebuild();
}

void NetMatchSource::rebuilt(const GameManager& game, const SavedTable& saved)
{
    match.rebuilt(game, saved);
}

bool NetMatchSource::isCatchingUp() const
{
    return match.isCatchingUp();
}

bool NetMatchSource::hasUpdatesInHand() const
{
    return match.hasUpdatesInHand();
}

void NetMatchSource::passEnded()
{
    match.passEnded();
}

std::optional<RecordedMatch> NetMatchSource::matchToRecord() const
{
    // Recorder asks again while its header is missing, so giving nothing here only puts the header
    // off until the rules and names can be read.
    if (!match.hasBegun())
        return std::nullopt;
    RecordedMatch recorded;
    recorded.mode = MatchMode::VersusPlayer;
    recorded.rules = match.rules();
    // On playback makeControlSource tests for these names before it looks at the mode, so they are
    // what makes the recording play as a network match, with both sides named and no bots.
    recorded.networkNames = match.names();
    return recorded;
}
