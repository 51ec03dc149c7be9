#pragma once

#include "bot/BotLevel.hpp"
#include "bot/MatchPlayer.hpp"
#include "net/MatchStream.hpp"
#include "net/NetPeer.hpp"
#include "net/VisitCheck.hpp"
#include "net/WatchPace.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GameManager;
class InputState;

/// A match against a player on another machine. Both sides keep the match's whole stream of
/// events (MatchStream): every update (its length and controls), each fresh rack and each
/// rebuilt table. The side whose visit it is plays at its own pace (by the keys, or by the bot)
/// and sends each update as it plays it; the other side plays the received ones about 0.1 s
/// behind (WatchPace). At the end of every visit both sides compare their tables (VisitCheck);
/// when they differ, the table of the side whose visit it was stands, and both rebuild from it at
/// the same point of the stream. A connection lost freezes the table; when it comes back, each
/// side sends the other what it lacks, and a joiner started again replays the whole stream at
/// full speed. The loop asks it as it asks a control source.
class NetMatch
{
public:
    /// Plays over `peer`, which has started listening or connecting. `botLevel` is the bot's
    /// strength when the bot plays this side (`botPlays`). `keys` is the loop's held-key state
    /// and must outlive the match.
    NetMatch(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
             const InputState& keys);
    ~NetMatch();
    NetMatch(const NetMatch&) = delete;
    NetMatch& operator=(const NetMatch&) = delete;

    /// Runs the network, then gives the update to play now, if one is due: the next received
    /// one when it is due (WatchPace), or one of this side's own visit `elapsedSeconds` after
    /// the last update.
    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game);
    /// Seconds after the last update past which the next may be due: none while catching up.
    float dueAfter() const;
    /// Lets the match read `game` after an update of `seconds`; a visit that ended here opens
    /// the comparison of the tables.
    void played(const GameManager& game, float seconds);
    /// Whether the player's keys play the update that is due.
    bool takesKeys() const;
    /// The match's line with the connection's state, or the connection's alone before the
    /// other side has come.
    std::string statusLine() const;
    /// Enter: once a match is over and played out here, this side is ready for the next.
    void askForNewMatch();
    /// Whether the next event to play is a fresh rack.
    bool wantsNewMatch() const;
    /// Starts the next match on the fresh `game`.
    void startNewMatch(const GameManager& game);
    /// The table to rebuild from, when the next event to play is a rebuild.
    std::optional<SavedTable> tableToRebuild() const;
    /// Takes the rebuilt `game`, made from `saved`.
    void rebuilt(const GameManager& game, const SavedTable& saved);
    /// Sends what this pass gave to send, in one write.
    void passEnded() { peer->flush(); }
    /// Whether so many received updates wait that the loop plays many in one pass.
    bool isCatchingUp() const;
    /// Whether received updates wait to be played, each when WatchPace says: the loop asks again
    /// after each one, so that all whose time has come play in one pass.
    bool hasUpdatesInHand() const;

    /// The player leaves the match: the other side is told, and ends it with that reason.
    void leave();
    /// Whether the match was left and the other side has not yet taken the news.
    bool isLeaving() const { return peer->isLeaving(); }
    /// Why the match can go on no more; empty while it can.
    const std::string& endedReason() const { return endedWhy; }

    /// Whether the other side has joined.
    bool hasBegun() const { return matchPlay != nullptr; }
    /// The two players' names, the host's (the first side's) first; only once begun.
    std::array<std::string, 2> names() const;
    /// The rules the match is played under: the host's.
    const std::string& rules() const { return settings.rules; }
    /// The side this window plays: the host's the first, the joiner's the second.
    Side side() const { return mySide; }
    /// The level of the bot playing `side` here; nothing for a player's side and the other's.
    std::optional<BotLevel> botLevelOf(Side side) const
    {
        return botPlays && side == mySide ? std::optional<BotLevel>(botLevel) : std::nullopt;
    }
    /// The match once the other side has joined; null before.
    const Match* match() const { return matchPlay ? &matchPlay->match() : nullptr; }
    /// What the window tells since the last call: the match's events and the connection's
    /// changes, each as the console says it.
    std::vector<MatchNews> takeNews();
    /// Whether the connection sends without Nagle's delay; false while not connected.
    bool sendsWithoutDelay() const { return peer->sendsWithoutDelay(); }
    /// The bytes this side has sent and received.
    NetTraffic traffic() const { return peer->traffic(); }
    /// The host's invite link; empty for a joiner.
    const std::string& invite() const { return peer->invite(); }
    /// Events of the stream so far, and how many of them this side has played.
    std::size_t streamLength() const { return stream.size(); }
    std::size_t playedLength() const { return stream.playedCount(); }

private:
    using Clock = std::chrono::steady_clock;

    /// Runs the network and takes in what it brought.
    void handleNetwork(const GameManager& game);
    void onConnected(const NetEvent& event, const GameManager& game);
    void onMessage(const Message& message);
    void onEnded(const NetEvent& event);
    /// Appends `event`, received at stream position `index`; false, with the connection broken
    /// off when the index does not follow on, unless it was appended.
    bool appendReceived(std::uint64_t index, const StreamEvent& event);
    /// Appends an event of this side's and sends it.
    void appendOwn(const StreamEvent& event, bool playedHere);
    /// Sends the stream's events from `from` on.
    void sendStream(std::uint64_t from);
    /// Opens the comparison at the point of the stream this side stands at: the end of the
    /// visit of `owner`, whose table stands when the hashes differ.
    void startCheck(const GameManager& game, Side owner, int visit);
    /// The watching side compares its table where the other side's visit ended, which its own
    /// match may put elsewhere when the tables differ.
    void checkWhereTheirVisitEnded(const GameManager& game);
    /// Once a side that joined late has replayed the stream, the match says whose visit is open.
    void endReplay();
    /// Breaks the connection off when the other side has not answered the open comparison in
    /// kCheckSeconds.
    void breakOffIfCheckOverdue();
    /// Acts on the comparison once both hashes are known.
    void resolveCheck();
    /// Play goes on after the comparison settled.
    void goOnAfterCheck();
    /// The host racks a fresh table once both sides are ready.
    void rackIfReady();
    /// The next update received from the other side, if it is due now.
    std::optional<UpdateInput> receivedUpdate();
    /// The next update of this side's own visit, if it is due now.
    std::optional<UpdateInput> ownUpdate(float elapsedSeconds, const GameManager& game);
    bool isHolding() const { return check.isHolding(); }
    bool isMyTurn() const;
    std::string connectionText() const;
    void say(const std::string& line);

    NetSettings settings;
    bool botPlays;
    BotLevel botLevel;
    const InputState& keys;
    Side mySide;
    std::unique_ptr<NetPeer> peer;
    std::unique_ptr<MatchPlayer> matchPlay;
    /// The connection's changes the window has yet to tell.
    std::vector<MatchNews> heard;
    std::string theirName;

    MatchStream stream;
    WatchPace pace;
    VisitCheck check;
    /// Stream positions below this were played elsewhere before this side joined: their visits
    /// were checked then.
    std::uint64_t liveFrom = 0;
    /// Whether this side plays the other side's visit: it follows that visit to where the
    /// other's check puts its end, and plays no update of its own until the check is settled.
    bool watching = false;
    /// The visit this side watches, as its match numbered it when the visit began.
    int watchedVisit = 0;
    /// Whether this side, having joined late, still replays what was played before it joined.
    bool replaying = false;

    bool myReady = false;
    bool theirReady = false;
    std::optional<Clock::time_point> overSince;
    /// When play went on after a hold; this side's next update is timed from then.
    std::optional<Clock::time_point> resumedAt;
    std::optional<Clock::time_point> rebuiltAt;
    std::optional<Clock::time_point> rejoinedAt;
    bool connectedOnce = false;
    bool lost = false;
    std::string endedWhy;
    /// endedWhy as the status line shows it: cut short when it is long.
    std::string shownEnd;
};
