#include "net/NetMatchSource.hpp"

#include "app/DemoSource.hpp"
#include "app/InputState.hpp"
#include "common/Printable.hpp"
#include "game/GameManager.hpp"
#include "game/TableState.hpp"
#include "net/JoinCode.hpp"
#include "net/SecondsSince.hpp"

#include <cmath>
#include <iostream>
#include <utility>

namespace
{
using Clock = std::chrono::steady_clock;

/// Seconds of received play the watching side keeps in hand before it plays: enough to ride out
/// the usual unevenness of a network, short enough not to be noticed.
constexpr double kBufferSeconds = 0.1;
/// Seconds of received play past which the watching side plays without waiting, to catch up.
constexpr double kBehindSeconds = 0.2;
/// Received updates waiting past which the source plays many in one pass: a stream sent again
/// to a side that joined late or came back.
constexpr std::size_t kCatchUpUpdates = 60;
/// Seconds the status line says that the table was rebuilt, or the connection came back.
constexpr double kNoticeSeconds = 5.0;

/// The hash both sides compare at the end of a visit.
std::uint64_t hashOf(const SavedTable& saved)
{
    return stateHash(savedTableText(saved));
}
} // namespace

NetMatchSource::NetMatchSource(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
                               const InputState& keys)
    : settings(peer->settings()), botPlays(botPlays), botLevel(botLevel), keys(keys),
      mySide(settings.hosting ? Side::First : Side::Second), peer(std::move(peer))
{
    this->peer->setStreamLength([this] { return stream.size(); });
}

NetMatchSource::~NetMatchSource() = default;

std::optional<UpdateInput> NetMatchSource::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    handleNetwork(game);
    breakOffIfCheckOverdue();
    if (matchSource)
    {
        endReplay();
        checkWhereTheirVisitEnded(game);
    }
    if (!matchSource || isHolding())
        return std::nullopt;
    if (applied < stream.size())
        return receivedUpdate();
    return ownUpdate(elapsedSeconds, game);
}

std::optional<UpdateInput> NetMatchSource::receivedUpdate()
{
    const StreamEvent& next = stream[applied];
    // A fresh rack or a rebuilt table comes through wantsNewGame and tableToRebuild.
    if (next.kind != StreamEvent::Kind::Update)
        return std::nullopt;
    double waiting = 0.0;
    for (std::size_t i = applied; i < stream.size(); ++i)
        waiting += stream[i].update.seconds;
    const Clock::time_point now = Clock::now();
    if (!playhead)
    {
        // A run of received play starts once about 0.1 s of it is in hand, so that the
        // unevenness of the network does not show; from then on each update is due its length
        // after the one before, on a schedule that does not drift from the playing side's.
        if (waiting < kBufferSeconds && secondsSince(next.arrived) < kBufferSeconds)
            return std::nullopt;
        playhead = now - std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(next.update.seconds));
    }
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(next.update.seconds));
    const bool behind = waiting > kBehindSeconds || isCatchingUp();
    if (!behind && now < *playhead + length)
        return std::nullopt;
    playhead = behind ? now : *playhead + length;
    if (!watching)
        watchedVisit = matchSource->match().visitNumber();
    watching = true;
    ++applied;
    // With nothing more in hand the run is over: the next waits to have some in hand again.
    if (applied == stream.size())
        playhead.reset();
    return next.update;
}

std::optional<UpdateInput> NetMatchSource::ownUpdate(float elapsedSeconds, const GameManager& game)
{
    if (!isMyTurn())
        return std::nullopt;
    // After a hold the next update is timed from its end, so that no update carries the wait.
    const float seconds = resumedAt ? static_cast<float>(secondsSince(*resumedAt)) : elapsedSeconds;
    if (!isUpdateDue(seconds))
        return std::nullopt;
    resumedAt.reset();
    StreamEvent event;
    event.update = matchSource->controls(seconds, game);
    event.arrived = Clock::now();
    stream.push_back(event);
    ++applied;
    peer->send(messageFor(stream.size() - 1));
    return event.update;
}

bool NetMatchSource::isMyTurn() const
{
    const Match& played = matchSource->match();
    return peer->isConnected() && endedWhy.empty() && !watching && !played.isOver() &&
           played.sideToPlay() == mySide;
}

float NetMatchSource::dueAfter() const
{
    if (matchSource && !isHolding() && applied < stream.size())
    {
        if (isCatchingUp())
            return 0.0f;
        return std::min(kUpdateInterval, stream[applied].update.seconds);
    }
    return kUpdateInterval;
}

void NetMatchSource::played(const GameManager& game, float seconds)
{
    const Match& before = matchSource->match();
    const int visit = before.visitNumber();
    const Side side = before.sideToPlay();
    const bool over = before.isOver();
    matchSource->played(game, seconds);
    const Match& after = matchSource->match();
    if (after.visitNumber() == visit && after.isOver() == over)
        return;
    if (after.isOver())
        overSince = Clock::now();
    // The side whose visit it is says where it ends: the watching side compares there, where
    // its own match may not agree when the tables differ. Nor is a point compared that was
    // played and checked before this side joined.
    if (watching || applied < liveFrom)
        return;
    startCheck(game, side, visit);
}

void NetMatchSource::checkWhereTheirVisitEnded(const GameManager& game)
{
    // Hashes of points passed belong to visits checked already, or before this side joined.
    earlyHashes.erase(earlyHashes.begin(), earlyHashes.lower_bound(applied));
    if (!watching || isHolding() || (check && check->position == applied))
        return;
    const auto theirs = earlyHashes.find(applied);
    if (theirs == earlyHashes.end())
        return;
    if (applied < liveFrom)
    {
        earlyHashes.erase(theirs);
        return;
    }
    startCheck(game, otherSide(mySide), watchedVisit);
}

void NetMatchSource::endReplay()
{
    if (!replaying || applied < liveFrom)
        return;
    replaying = false;
    // Every update replayed came from the other side; the visit open now may be this side's.
    // Where the replay ends at the end of a visit, the other side's check says so.
    if (earlyHashes.count(applied) == 0)
        watching = !matchSource->match().isOver() && matchSource->match().sideToPlay() != mySide;
}

void NetMatchSource::startCheck(const GameManager& game, Side owner, int visit)
{
    Check ended;
    ended.position = applied;
    ended.saved = SavedTable{saveTable(game), matchSource->match().saveState()};
    ended.hash = hashOf(ended.saved);
    ended.owner = owner;
    ended.visit = visit;
    ended.waitingSince = Clock::now();
    const auto early = earlyHashes.find(ended.position);
    if (early != earlyHashes.end())
        ended.theirs = early->second;
    earlyHashes.clear();
    check = std::move(ended);
    sendCheck();
    resolveCheck();
}

void NetMatchSource::sendCheck()
{
    peer->send(visitMessage(check->position, check->hash));
}

void NetMatchSource::breakOffIfCheckOverdue()
{
    if (!isHolding() || !peer->isConnected() || secondsSince(check->waitingSince) < kCheckSeconds)
        return;
    peer->breakOff("no answer to the check of visit " + std::to_string(check->visit) + " in " +
                   std::to_string(static_cast<int>(kCheckSeconds)) + " s");
}

void NetMatchSource::resolveCheck()
{
    if (!check || check->resolved || !check->theirs || awaitingTable)
        return;
    if (*check->theirs == check->hash)
    {
        check->resolved = true;
        watching = false;
        resumedAt = Clock::now();
        return;
    }
    // Both sides print the same line, naming the side whose table stands as the console does.
    const std::string& owner = check->owner == mySide ? settings.name : otherName();
    say("The tables differed after visit " + std::to_string(check->visit) + ": both rebuilt from " +
        printable(owner) + "'s table");
    if (check->owner != mySide)
    {
        awaitingTable = true;
        return;
    }
    StreamEvent rebuild;
    rebuild.kind = StreamEvent::Kind::Rebuild;
    rebuild.saved = check->saved;
    rebuild.arrived = Clock::now();
    stream.push_back(rebuild);
    peer->send(messageFor(stream.size() - 1));
    check->resolved = true;
    watching = false;
}

bool NetMatchSource::takesKeys() const
{
    return matchSource && !isHolding() && applied == stream.size() && isMyTurn() && !botPlays &&
           matchSource->takesKeys();
}

std::optional<std::string> NetMatchSource::statusLine() const
{
    if (!matchSource)
        return connectionText();
    std::string line = matchSource->statusLine().value_or("");
    const std::size_t firstLineEnd = line.find('\n');
    line.insert(firstLineEnd == std::string::npos ? line.size() : firstLineEnd,
                "   [" + connectionText() + "]");
    return line;
}

std::string NetMatchSource::connectionText() const
{
    if (!endedWhy.empty())
        return "over: " + endedWhy;
    if (!matchSource)
    {
        if (settings.hosting)
            return "Waiting for a player on port " + std::to_string(peer->port()) +
                   ". Code: " + shownJoinCode(settings.code);
        return "connecting";
    }
    if (lost)
    {
        const double left = kRejoinSeconds - peer->secondsLost().value_or(0.0);
        return "connection lost, " + std::to_string(static_cast<int>(std::ceil(left))) + " s left";
    }
    if (rejoinedAt && secondsSince(*rejoinedAt) < kNoticeSeconds)
        return "connection back";
    if (rebuiltAt && secondsSince(*rebuiltAt) < kNoticeSeconds)
        return "tables differed: rebuilt";
    if (matchSource->match().isOver())
        return std::string(myReady ? "you are ready" : "Enter when ready") + ", " +
               printable(otherName()) + (theirReady ? " is ready" : " is not ready yet");
    if (isCatchingUp())
        return "catching up";
    if (matchSource->match().sideToPlay() != mySide)
        return printable(otherName()) + (applied < stream.size() ? " playing" : " thinking");
    return "connected";
}

void NetMatchSource::askForNewGame()
{
    if (!matchSource || !matchSource->match().isOver() || myReady || watching ||
        applied < stream.size())
        return;
    myReady = true;
    peer->send(plainMessage(MessageKind::Ready));
}

bool NetMatchSource::wantsNewGame() const
{
    return matchSource && !isHolding() && applied < stream.size() &&
           stream[applied].kind == StreamEvent::Kind::Rack;
}

void NetMatchSource::startNewGame(const GameManager& game)
{
    ++applied;
    matchSource->startNewGame(game);
    myReady = false;
    theirReady = false;
    overSince.reset();
    check.reset();
    watching = false;
    resumedAt = Clock::now();
}

std::optional<SavedTable> NetMatchSource::tableToRebuild() const
{
    if (!matchSource || applied >= stream.size() ||
        stream[applied].kind != StreamEvent::Kind::Rebuild)
        return std::nullopt;
    return stream[applied].saved;
}

void NetMatchSource::rebuilt(const GameManager& game, const SavedTable& saved)
{
    ++applied;
    matchSource->rebuilt(game, saved);
    rebuiltAt = Clock::now();
    resumedAt = Clock::now();
}

bool NetMatchSource::isCatchingUp() const
{
    return matchSource && !isHolding() && updatesWaiting() > kCatchUpUpdates;
}

std::optional<RecordedMatch> NetMatchSource::matchToRecord() const
{
    if (!matchSource)
        return std::nullopt;
    RecordedMatch recorded;
    recorded.mode = MatchMode::VersusPlayer;
    recorded.rules = settings.rules;
    std::array<std::string, 2> names;
    names[static_cast<std::size_t>(mySide)] = settings.name;
    names[static_cast<std::size_t>(otherSide(mySide))] = theirName;
    recorded.networkNames = names;
    return recorded;
}

std::size_t NetMatchSource::updatesWaiting() const
{
    return stream.size() - applied;
}

void NetMatchSource::handleNetwork(const GameManager& game)
{
    for (const NetEvent& event : peer->poll())
    {
        switch (event.kind)
        {
        case NetEvent::Kind::Connected:
            onConnected(event, game);
            break;
        case NetEvent::Kind::Received:
            onMessage(event.message);
            break;
        case NetEvent::Kind::Lost:
            lost = true;
            say("Connection lost: " + printable(event.text) + "; waiting " +
                std::to_string(static_cast<int>(kRejoinSeconds)) + " s for it to come back");
            break;
        case NetEvent::Kind::Ended:
            lost = false;
            endedWhy = printable(event.text);
            say(std::string(matchSource ? "Match abandoned: " : "No match: ") + endedWhy);
            break;
        }
    }
    rackIfReady();
}

void NetMatchSource::onConnected(const NetEvent& event, const GameManager& game)
{
    lost = false;
    if (!connectedOnce)
    {
        connectedOnce = true;
        theirName = event.name;
        if (!settings.hosting)
            settings.rules = event.rules;
        // The host plays the first side and breaks the first match.
        MatchSides sides;
        sides.names[static_cast<std::size_t>(mySide)] = settings.name;
        sides.names[static_cast<std::size_t>(otherSide(mySide))] = theirName;
        sides.bots[static_cast<std::size_t>(mySide)] = botPlays;
        sides.you = mySide;
        MatchBots bots;
        bots.levels = {botLevel, botLevel};
        say(settings.hosting ? printable(theirName) + " joined the match"
                             : "Joined " + printable(theirName) + "'s match");
        matchSource =
            std::make_unique<MatchSource>(game, sides, Side::First, keys, bots, settings.rules);
        // A joiner who comes in late replays what was played before it: those visits were
        // checked when they were played.
        if (!settings.hosting)
        {
            liveFrom = event.have;
            replaying = liveFrom > 0;
        }
        resumedAt = Clock::now();
    }
    else
    {
        say(settings.hosting ? printable(theirName) + " is back" : "Back in the match");
        rejoinedAt = Clock::now();
        // The table stood still while the connection was gone: the next update is timed from
        // now, so that it does not carry the wait.
        resumedAt = Clock::now();
    }
    // Each side sends what the other lacks, and again what it was waiting on.
    if (event.have < stream.size())
        sendStream(event.have);
    if (check)
    {
        check->waitingSince = Clock::now();
        sendCheck();
    }
    if (myReady)
    {
        peer->send(plainMessage(MessageKind::Ready));
    }
}

void NetMatchSource::sendStream(std::uint64_t from)
{
    for (std::uint64_t index = from; index < stream.size(); ++index)
        peer->send(messageFor(index));
}

Message NetMatchSource::messageFor(std::uint64_t index) const
{
    const StreamEvent& event = stream[index];
    Message message;
    message.index = index;
    switch (event.kind)
    {
    case StreamEvent::Kind::Update:
        message.kind = MessageKind::Update;
        message.update = event.update;
        break;
    case StreamEvent::Kind::Rack:
        message.kind = MessageKind::Rack;
        break;
    case StreamEvent::Kind::Rebuild:
        message.kind = MessageKind::Table;
        message.text = savedTableText(event.saved);
        break;
    }
    return message;
}

void NetMatchSource::onMessage(const Message& message)
{
    StreamEvent event;
    event.arrived = Clock::now();
    switch (message.kind)
    {
    case MessageKind::Update:
        event.update = message.update;
        appendReceived(message.index, event);
        break;
    case MessageKind::Rack:
        event.kind = StreamEvent::Kind::Rack;
        appendReceived(message.index, event);
        break;
    case MessageKind::Table:
    {
        event.kind = StreamEvent::Kind::Rebuild;
        const std::string wrong = parseSavedTable(message.text, event.saved);
        if (!wrong.empty())
        {
            peer->breakOff("a table that does not read: " + wrong);
            return;
        }
        if (appendReceived(message.index, event) && awaitingTable && check &&
            message.index == check->position)
        {
            awaitingTable = false;
            check->resolved = true;
            watching = false;
        }
        break;
    }
    case MessageKind::Visit:
        if (check && check->position == message.index)
        {
            const bool answered = check->theirs.has_value();
            check->theirs = message.hash;
            // A side that joined again asks about a visit this side settled: answer it once.
            if (check->resolved && !answered)
                sendCheck();
            resolveCheck();
        }
        else if (message.index >= applied)
            earlyHashes[message.index] = message.hash;
        break;
    case MessageKind::Ready:
        theirReady = true;
        break;
    default:
        break;
    }
}

bool NetMatchSource::appendReceived(std::uint64_t index, StreamEvent event)
{
    // Sent again after a reconnection: already held.
    if (index < stream.size())
        return false;
    if (index > stream.size())
    {
        peer->breakOff("event " + std::to_string(index) + " came when " +
                       std::to_string(stream.size()) + " was next");
        return false;
    }
    stream.push_back(std::move(event));
    return true;
}

void NetMatchSource::rackIfReady()
{
    if (!matchSource || !matchSource->match().isOver() || isHolding() || applied < stream.size())
        return;
    // A bot's side is ready a little after the match is over.
    if (botPlays && !myReady && overSince && secondsSince(*overSince) >= kDemoRackPause)
        askForNewGame();
    // A match that starts again (the black on an eight-ball break) needs no Enter.
    const bool byItself = matchSource->match().startsAgain() && overSince &&
                          secondsSince(*overSince) >= kDemoRackPause;
    if (!settings.hosting || !peer->isConnected() || !(byItself || (myReady && theirReady)))
        return;
    StreamEvent rack;
    rack.kind = StreamEvent::Kind::Rack;
    rack.arrived = Clock::now();
    stream.push_back(rack);
    peer->send(messageFor(stream.size() - 1));
}

const std::string& NetMatchSource::otherName() const
{
    return theirName;
}

void NetMatchSource::say(const std::string& line)
{
    std::cout << line << std::endl;
}
