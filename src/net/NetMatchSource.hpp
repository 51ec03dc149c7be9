#pragma once

#include "app/ControlSource.hpp"
#include "app/MatchSource.hpp"
#include "bot/BotLevel.hpp"
#include "net/NetPeer.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputState;

/// A match against a player on another machine. Both sides keep the match's whole stream of
/// events: every update (its length and controls), each fresh rack and each rebuilt table. The
/// side whose visit it is plays at its own pace (by the keys, or by the bot with `--demo`) and
/// sends each update as it plays it; the other side plays the received ones, about 0.1 s behind,
/// faster when it falls further back. At the end of every visit both sides send a hash of the
/// table and the match and wait for the other's; when they differ, the table of the side whose
/// visit it was stands, and both rebuild from it at the same point of the stream. A connection
/// lost freezes the table; when it comes back, each side sends the other what it lacks, and a
/// joiner started again replays the whole stream at full speed.
class NetMatchSource : public ControlSource
{
public:
    /// Plays over `peer`, which has started listening or connecting. `botLevel` is the bot's
    /// strength when the bot plays this side (`botPlays`). `keys` is main's held-key state and
    /// must outlive the source.
    NetMatchSource(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
                   const InputState& keys);
    ~NetMatchSource() override;

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    float dueAfter() const override;
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override;
    std::optional<std::string> statusLine() const override;
    void askForNewGame() override;
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    std::optional<SavedTable> tableToRebuild() const override;
    void rebuilt(const GameManager& game, const SavedTable& saved) override;
    bool isCatchingUp() const override;
    /// Once connected: the match between the two players' names, the host's first, under the
    /// host's rules.
    std::optional<RecordedMatch> matchToRecord() const override;

    /// The side this window plays: the host's the first, the joiner's the second.
    Side side() const { return mySide; }
    /// The match once the other side has joined; null before.
    const Match* match() const { return matchSource ? &matchSource->match() : nullptr; }
    /// The bytes this side has sent and received.
    NetTraffic traffic() const { return peer->traffic(); }
    /// Events of the stream so far, and how many of them this side has played.
    std::size_t streamLength() const { return stream.size(); }
    std::size_t playedLength() const { return applied; }

private:
    using Clock = std::chrono::steady_clock;

    struct StreamEvent
    {
        enum class Kind
        {
            Update,
            Rack,
            Rebuild,
        };
        Kind kind = Kind::Update;
        UpdateInput update;
        SavedTable saved;
        /// When it arrived from the other side, or was played here.
        Clock::time_point arrived;
    };

    /// The comparison at the end of a visit, at a point of the stream.
    struct Check
    {
        std::uint64_t position = 0;
        std::uint64_t hash = 0;
        SavedTable saved;
        /// The side whose visit ended: its table stands when the hashes differ.
        Side owner = Side::First;
        int visit = 0;
        std::optional<std::uint64_t> theirs;
        bool resolved = false;
        /// When this side began waiting for the other's answer: the check's start, or the
        /// connection coming back.
        Clock::time_point waitingSince;
    };

    /// Runs the network and takes in what it brought.
    void handleNetwork(const GameManager& game);
    void onConnected(const NetEvent& event, const GameManager& game);
    void onMessage(const Message& message);
    void onUpdate(const Message& message);
    /// Appends `event`, received at stream position `index`; false, with the connection broken
    /// off, when the index does not follow on.
    bool appendReceived(std::uint64_t index, StreamEvent event);
    /// Sends the stream's events from `from` on.
    void sendStream(std::uint64_t from);
    Message messageFor(std::uint64_t index) const;
    /// Starts the comparison at the point of the stream this side stands at: the end of the
    /// visit of `owner`, whose table stands when the hashes differ.
    void startCheck(const GameManager& game, Side owner, int visit);
    /// The watching side compares its table where the other side's visit ended, which its own
    /// match may put elsewhere when the tables differ.
    void checkWhereTheirVisitEnded(const GameManager& game);
    /// Once a side that joined late has replayed the stream, the match says whose visit is open.
    void endReplay();
    void sendCheck();
    /// Breaks the connection off when the other side has not answered the pending check in
    /// kCheckSeconds.
    void breakOffIfCheckOverdue();
    /// Compares the hashes of the pending check once both are known.
    void resolveCheck();
    /// The host racks a fresh table once both sides are ready.
    void rackIfReady();
    /// The next update received from the other side, if it is due now.
    std::optional<UpdateInput> receivedUpdate();
    /// The next update of this side's own visit, if it is due now.
    std::optional<UpdateInput> ownUpdate(float elapsedSeconds, const GameManager& game);
    bool isHolding() const { return check && !check->resolved; }
    bool isMyTurn() const;
    /// Received updates not yet played.
    std::size_t updatesWaiting() const;
    std::string connectionText() const;
    const std::string& otherName() const;
    void say(const std::string& line);

    NetSettings settings;
    bool botPlays;
    BotLevel botLevel;
    const InputState& keys;
    Side mySide;
    std::unique_ptr<NetPeer> peer;
    std::unique_ptr<MatchSource> matchSource;
    std::string theirName;

    std::vector<StreamEvent> stream;
    std::size_t applied = 0;
    /// Stream positions below this were played elsewhere before this side joined: their visits
    /// were checked then.
    std::uint64_t liveFrom = 0;
    std::optional<Check> check;
    /// Hashes the other side sent for points this side has not reached yet.
    std::map<std::uint64_t, std::uint64_t> earlyHashes;
    /// Whether the table differed at the last check and this side waits for the other's table.
    bool awaitingTable = false;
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
    /// When the last received update played was due, while a run of received play goes on.
    std::optional<Clock::time_point> playhead;
    bool connectedOnce = false;
    bool lost = false;
    std::string endedWhy;
};
