#include "net/NetMatch.hpp"

#include "common/Printable.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "game/TableState.hpp"
#include "match/MatchSides.hpp"
#include "net/JoinCode.hpp"
#include "net/SecondsSince.hpp"

#include <cmath>
#include <iostream>
#include <utility>

namespace
{
/// Seconds the status line says that the table was rebuilt, or the connection came back.
constexpr double kNoticeSeconds = 5.0;
/// What a host waiting for a player shows under its port and code.
const char* const kCopyInviteText = "Ctrl+C copies the invite link to send a friend";
/// The most bytes of why the match ended that the status line shows, so that it fits the
/// window; the console line has all of it.
constexpr std::size_t kLongestShownEnd = 60;
} // namespace

NetMatch::NetMatch(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
                   const InputState& keys)
    : settings(peer->settings()), botPlays(botPlays), botLevel(botLevel), keys(keys),
      mySide(settings.hosting ? Side::First : Side::Second), peer(std::move(peer))
{
    this->peer->setStreamLength([this] { return stream.size(); });
}

NetMatch::~NetMatch() = default;

std::optional<UpdateInput> NetMatch::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    handleNetwork(game);
    breakOffIfCheckOverdue();
    if (matchPlay)
    {
        endReplay();
        checkWhereTheirVisitEnded(game);
    }
    if (!matchPlay || isHolding())
        return std::nullopt;
    if (stream.waiting() > 0)
        return receivedUpdate();
    return ownUpdate(elapsedSeconds, game);
}

std::optional<UpdateInput> NetMatch::receivedUpdate()
{
    // A fresh rack or a rebuilt table comes through wantsNewMatch and tableToRebuild.
    if (!stream.nextIs(StreamEvent::Kind::Update))
        return std::nullopt;
    const StreamEvent& next = stream.next();
    if (!pace.isDue(Clock::now(), next.update.seconds, next.arrived, stream.secondsWaiting(),
                    WatchPace::isCatchingUp(stream.waiting())))
        return std::nullopt;
    if (!watching)
        watchedVisit = matchPlay->match().visitNumber();
    watching = true;
    const UpdateInput update = next.update;
    stream.markPlayed();
    pace.played(stream.waiting() > 0);
    return update;
}

std::optional<UpdateInput> NetMatch::ownUpdate(float elapsedSeconds, const GameManager& game)
{
    if (!isMyTurn())
        return std::nullopt;
    // After a hold the next update is timed from its end, so that no update carries the wait.
    const float seconds = resumedAt ? static_cast<float>(secondsSince(*resumedAt)) : elapsedSeconds;
    if (!isUpdateDue(seconds))
        return std::nullopt;
    resumedAt.reset();
    StreamEvent event;
    event.update = matchPlay->controls(seconds, game);
    event.arrived = Clock::now();
    appendOwn(event, true);
    return event.update;
}

bool NetMatch::isMyTurn() const
{
    const Match& played = matchPlay->match();
    return peer->isConnected() && endedWhy.empty() && !watching && !played.isOver() &&
           played.sideToPlay() == mySide;
}

float NetMatch::dueAfter() const
{
    if (matchPlay && !isHolding() && stream.waiting() > 0)
    {
        if (isCatchingUp())
            return 0.0f;
        return std::min(kUpdateInterval, stream.next().update.seconds);
    }
    return kUpdateInterval;
}

void NetMatch::played(const GameManager& game, float seconds)
{
    const Match& before = matchPlay->match();
    const int visit = before.visitNumber();
    const Side side = before.sideToPlay();
    const bool over = before.isOver();
    matchPlay->played(game, seconds);
    const Match& after = matchPlay->match();
    if (after.visitNumber() == visit && after.isOver() == over)
        return;
    if (after.isOver())
        overSince = Clock::now();
    // The side whose visit it is says where it ends: the watching side compares there, where
    // its own match may not agree when the tables differ. Nor is a point compared that was
    // played and checked before this side joined.
    if (watching || stream.playedCount() < liveFrom)
        return;
    startCheck(game, side, visit);
}

void NetMatch::checkWhereTheirVisitEnded(const GameManager& game)
{
    const std::uint64_t at = stream.playedCount();
    // Hashes of points passed belong to visits checked already, or before this side joined.
    check.forgetHashesBefore(at);
    if (!watching || isHolding() || check.isAt(at) || !check.hasEarlyHashAt(at))
        return;
    if (at < liveFrom)
    {
        check.dropEarlyHashAt(at);
        return;
    }
    startCheck(game, otherSide(mySide), watchedVisit);
}

void NetMatch::endReplay()
{
    if (!replaying || stream.playedCount() < liveFrom)
        return;
    replaying = false;
    // Every update replayed came from the other side; the visit open now may be this side's.
    // Where the replay ends at the end of a visit, the other side's check says so.
    if (!check.hasEarlyHashAt(stream.playedCount()))
        watching = !matchPlay->match().isOver() && matchPlay->match().sideToPlay() != mySide;
}

void NetMatch::startCheck(const GameManager& game, Side owner, int visit)
{
    check.start(stream.playedCount(), SavedTable{saveTable(game), matchPlay->match().saveState()},
                owner, visit, Clock::now());
    peer->send(check.message());
    resolveCheck();
}

void NetMatch::breakOffIfCheckOverdue()
{
    if (!peer->isConnected() || !check.isOverdue(Clock::now()))
        return;
    peer->breakOff("no answer to the check of visit " + std::to_string(check.visit()) + " in " +
                   std::to_string(static_cast<int>(kCheckSeconds)) + " s");
}

void NetMatch::resolveCheck()
{
    const VisitCheck::Outcome outcome = check.resolve(mySide);
    if (outcome == VisitCheck::Outcome::Pending)
        return;
    if (outcome == VisitCheck::Outcome::Same)
    {
        watching = false;
        resumedAt = Clock::now();
        return;
    }
    // Both sides print the same line, naming the side whose table stands as the console does.
    const std::string& owner = check.owner() == mySide ? settings.name : theirName;
    say("The tables differed after visit " + std::to_string(check.visit()) +
        ": both rebuilt from " + printable(owner) + "'s table");
    if (outcome == VisitCheck::Outcome::TheirsStand)
        return;
    StreamEvent rebuild;
    rebuild.kind = StreamEvent::Kind::Rebuild;
    rebuild.saved = check.saved();
    rebuild.arrived = Clock::now();
    appendOwn(rebuild, false);
    watching = false;
}

bool NetMatch::takesKeys() const
{
    return matchPlay && !isHolding() && stream.waiting() == 0 && isMyTurn() && !botPlays &&
           matchPlay->takesKeys();
}

std::string NetMatch::statusLine() const
{
    if (!matchPlay)
    {
        // The invite itself is too long for the window: a waiting host says how to copy it.
        if (settings.hosting && endedWhy.empty() && !peer->invite().empty())
            return connectionText() + "\n" + kCopyInviteText;
        return connectionText();
    }
    // A match that can go on no more says so where the turn was, and why on a line of its own,
    // which has the window's width.
    if (!endedWhy.empty())
        return matchPlay->match().abandonedStatusLine() + "\n[" + connectionText() + "]";
    std::string line = matchPlay->statusLine();
    const std::size_t firstLineEnd = line.find('\n');
    line.insert(firstLineEnd == std::string::npos ? line.size() : firstLineEnd,
                "   [" + connectionText() + "]");
    return line;
}

std::string NetMatch::connectionText() const
{
    if (!endedWhy.empty())
        return "over: " + shownEnd;
    if (!matchPlay)
    {
        if (settings.hosting)
            return waitingForPlayerText(peer->port(), settings.code);
        return "connecting";
    }
    if (lost)
    {
        const double left = settings.rejoinSeconds - peer->secondsLost().value_or(0.0);
        return "connection lost, " + std::to_string(static_cast<int>(std::ceil(left))) + " s left";
    }
    if (rejoinedAt && secondsSince(*rejoinedAt) < kNoticeSeconds)
        return "connection back";
    if (rebuiltAt && secondsSince(*rebuiltAt) < kNoticeSeconds)
        return "tables differed: rebuilt";
    if (matchPlay->match().isOver())
        return std::string(myReady ? "you are ready" : "Enter when ready") + ", " +
               printable(theirName) + (theirReady ? " is ready" : " is not ready yet");
    if (isCatchingUp())
        return "catching up";
    if (matchPlay->match().sideToPlay() != mySide)
        return printable(theirName) + (stream.waiting() > 0 ? " playing" : " thinking");
    return "connected";
}

void NetMatch::askForNewMatch()
{
    if (!matchPlay || !matchPlay->match().isOver() || myReady || watching || stream.waiting() > 0)
        return;
    myReady = true;
    peer->send(plainMessage(MessageKind::Ready));
}

bool NetMatch::wantsNewMatch() const
{
    return matchPlay && !isHolding() && stream.nextIs(StreamEvent::Kind::Rack);
}

void NetMatch::startNewMatch(const GameManager& game)
{
    stream.markPlayed();
    matchPlay->startNewMatch(game);
    myReady = false;
    theirReady = false;
    overSince.reset();
    check.forget();
    watching = false;
    resumedAt = Clock::now();
}

std::optional<SavedTable> NetMatch::tableToRebuild() const
{
    if (!matchPlay || !stream.nextIs(StreamEvent::Kind::Rebuild))
        return std::nullopt;
    return stream.next().saved;
}

void NetMatch::rebuilt(const GameManager&, const SavedTable& saved)
{
    stream.markPlayed();
    matchPlay->rebuilt(saved);
    rebuiltAt = Clock::now();
    resumedAt = Clock::now();
}

bool NetMatch::isCatchingUp() const
{
    return matchPlay && !isHolding() && WatchPace::isCatchingUp(stream.waiting());
}

bool NetMatch::hasUpdatesInHand() const
{
    return matchPlay && !isHolding() && stream.nextIs(StreamEvent::Kind::Update);
}

std::array<std::string, 2> NetMatch::names() const
{
    std::array<std::string, 2> both;
    both[static_cast<std::size_t>(mySide)] = settings.name;
    both[static_cast<std::size_t>(otherSide(mySide))] = theirName;
    return both;
}

void NetMatch::handleNetwork(const GameManager& game)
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
                std::to_string(static_cast<int>(settings.rejoinSeconds)) +
                " s for it to come back");
            break;
        case NetEvent::Kind::Ended:
            onEnded(event);
            break;
        }
    }
    rackIfReady();
}

void NetMatch::onConnected(const NetEvent& event, const GameManager& game)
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
        sides.names = names();
        sides.bots[static_cast<std::size_t>(mySide)] = botPlays;
        sides.you = mySide;
        MatchBots bots;
        bots.levels = {botLevel, botLevel};
        say(settings.hosting ? printable(theirName) + " joined the match"
                             : "Joined " + printable(theirName) + "'s match");
        matchPlay =
            std::make_unique<MatchPlayer>(game, sides, Side::First, keys, bots, settings.rules);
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
    if (check.isOpen())
    {
        check.restartWait(Clock::now());
        peer->send(check.message());
    }
    if (myReady)
        peer->send(plainMessage(MessageKind::Ready));
}

void NetMatch::sendStream(std::uint64_t from)
{
    for (std::uint64_t index = from; index < stream.size(); ++index)
        peer->send(stream.messageFor(index));
}

void NetMatch::appendOwn(const StreamEvent& event, bool playedHere)
{
    peer->send(stream.appendOwn(event, playedHere));
}

void NetMatch::onMessage(const Message& message)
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
        if (appendReceived(message.index, event) && check.tableArrived(message.index))
            watching = false;
        break;
    }
    case MessageKind::Visit:
        switch (check.theirHash(message.index, message.hash, stream.playedCount()))
        {
        case VisitCheck::Answer::OpenAgain:
            // A side that joined again asks about a visit this side settled: answer it once.
            peer->send(check.message());
            resolveCheck();
            break;
        case VisitCheck::Answer::Open:
            resolveCheck();
            break;
        case VisitCheck::Answer::Early:
        case VisitCheck::Answer::Passed:
            break;
        }
        break;
    case MessageKind::Ready:
        theirReady = true;
        break;
    default:
        break;
    }
}

bool NetMatch::appendReceived(std::uint64_t index, const StreamEvent& event)
{
    switch (stream.appendReceived(index, event))
    {
    case MatchStream::Arrival::Appended:
        return true;
    case MatchStream::Arrival::AlreadyHeld:
        return false;
    case MatchStream::Arrival::OutOfOrder:
        break;
    }
    peer->breakOff("event " + std::to_string(index) + " came when " +
                   std::to_string(stream.size()) + " was next");
    return false;
}

void NetMatch::rackIfReady()
{
    if (!matchPlay || !matchPlay->match().isOver() || isHolding() || stream.waiting() > 0)
        return;
    // A bot's side is ready a little after the match is over.
    if (botPlays && !myReady && overSince && secondsSince(*overSince) >= kRackPause)
        askForNewMatch();
    // A match that starts again (the black on an eight-ball break) needs no Enter.
    const bool byItself =
        matchPlay->match().startsAgain() && overSince && secondsSince(*overSince) >= kRackPause;
    if (!settings.hosting || !peer->isConnected() || !(byItself || (myReady && theirReady)))
        return;
    StreamEvent rack;
    rack.kind = StreamEvent::Kind::Rack;
    rack.arrived = Clock::now();
    appendOwn(rack, false);
}

void NetMatch::leave()
{
    peer->leave(settings.name + " left the match", "you left the match");
    // The end comes as the network's event: it is taken in and said here, at once.
    for (const NetEvent& event : peer->poll())
    {
        if (event.kind == NetEvent::Kind::Ended)
            onEnded(event);
    }
}

void NetMatch::onEnded(const NetEvent& event)
{
    lost = false;
    endedWhy = printable(event.text);
    shownEnd = printable(event.text, kLongestShownEnd);
    say(std::string(matchPlay ? "Match abandoned: " : "No match: ") + endedWhy);
}

void NetMatch::say(const std::string& line)
{
    std::cout << line << std::endl;
    heard.push_back({MatchNews::Kind::Connection, line});
}

std::vector<MatchNews> NetMatch::takeNews()
{
    std::vector<MatchNews> told = std::move(heard);
    heard.clear();
    if (matchPlay)
    {
        std::vector<MatchNews> played = matchPlay->takeNews();
        told.insert(told.end(), played.begin(), played.end());
    }
    return told;
}
