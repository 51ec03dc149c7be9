#pragma once

#include "game/UpdateInput.hpp"
#include "match/SavedTable.hpp"
#include "net/Message.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

/// One event of a network match's stream, as both sides keep it.
struct StreamEvent
{
    enum class Kind
    {
        Update,
        /// A fresh rack: the next match begins.
        Rack,
        /// The table rebuilt from `saved`, after the tables differed.
        Rebuild,
    };
    Kind kind = Kind::Update;
    UpdateInput update;
    SavedTable saved;
    /// When it arrived from the other side, or was played here.
    std::chrono::steady_clock::time_point arrived;
};

/// The whole stream of a network match's events, numbered from 0 in the order both sides play
/// them, and how many of them this side has played. Events of this side's own are appended as
/// they are played; the other side's arrive by index, each exactly once in order.
class MatchStream
{
public:
    /// What became of an event received at an index.
    enum class Arrival
    {
        Appended,
        /// Sent again after a reconnection: already held.
        AlreadyHeld,
        /// Past the next index: the stream has a gap, and the connection is to be broken off.
        OutOfOrder,
    };

    /// Events in the stream.
    std::size_t size() const { return events.size(); }
    /// Events this side has played: the stream's first ones.
    std::size_t playedCount() const { return played; }
    /// Events held but not yet played.
    std::size_t waiting() const { return events.size() - played; }
    /// Seconds of the updates held but not yet played.
    double secondsWaiting() const;
    /// The first event not yet played; only while waiting() is not zero.
    const StreamEvent& next() const { return events[played]; }
    /// Whether the next event not yet played is of `kind`.
    bool nextIs(StreamEvent::Kind kind) const { return waiting() > 0 && next().kind == kind; }
    /// Counts the next event as played.
    void markPlayed() { ++played; }

    /// Appends an event of this side's; it counts as played when `played` says so. Returns the
    /// message that sends it.
    Message appendOwn(StreamEvent event, bool playedHere);
    /// Appends `event`, received at stream position `index`, if it is the next.
    Arrival appendReceived(std::uint64_t index, StreamEvent event);
    /// The message that sends the event at `index`.
    Message messageFor(std::uint64_t index) const;

private:
    std::vector<StreamEvent> events;
    std::size_t played = 0;
};
