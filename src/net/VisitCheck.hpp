#pragma once

#include "match/SavedTable.hpp"
#include "match/Side.hpp"
#include "net/Message.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

/// Seconds a side waits, connected, for the other side's hash at the end of a visit (or for its
/// table when they differed) before it breaks the connection off, so that a rejoin sends it
/// again. The other side normally answers in a fraction of a second.
constexpr double kCheckSeconds = 15.0;

/// The comparison of the two sides' tables at the end of a visit. Both sides hash the table and
/// the match where the visit ended in the stream, send the hash, and hold play until the other's
/// has come. When they differ, the table of the side whose visit it was stands: that side sends
/// it, and the other waits for it. A hash can come before this side has reached its point; it is
/// kept until then.
class VisitCheck
{
public:
    using Clock = std::chrono::steady_clock;

    /// How a comparison stands once both hashes may be known.
    enum class Outcome
    {
        /// A hash or the standing table is still awaited, or no comparison is open.
        Pending,
        /// The tables agree: play goes on.
        Same,
        /// The tables differ and the other side's stands: this side waits for its table.
        TheirsStand,
        /// The tables differ and this side's stands: it sends its table, and play goes on.
        OursStands,
    };

    /// Opens the comparison at stream position `position`, where the visit `visit` of `owner`
    /// ended with `saved` on the table, at `now`. A hash the other side sent early for that point
    /// is taken; earlier ones are forgotten.
    void start(std::uint64_t position, SavedTable saved, Side owner, int visit,
               Clock::time_point now);
    /// Whether play holds for the open comparison.
    bool isHolding() const { return check && !check->resolved; }
    /// Whether a comparison, settled or not, stands at `position`.
    bool isAt(std::uint64_t position) const { return check && check->position == position; }
    /// Whether one has been opened since the last forget().
    bool isOpen() const { return check.has_value(); }
    /// The open comparison's visit, the side whose visit it was, and the table saved there.
    int visit() const { return check->visit; }
    Side owner() const { return check->owner; }
    const SavedTable& saved() const { return check->saved; }
    /// The message that sends this side's hash of the open comparison.
    Message message() const;

    /// What a hash that came from the other side was for.
    enum class Answer
    {
        /// The open comparison.
        Open,
        /// The open comparison, settled before the other side asked: this side answers it once
        /// more, for a side that joined again.
        OpenAgain,
        /// A point this side has not reached yet: kept.
        Early,
        /// A point passed: dropped.
        Passed,
    };
    /// Takes the other side's `hash` for stream position `position`, this side having played
    /// `played` events.
    Answer theirHash(std::uint64_t position, std::uint64_t hash, std::uint64_t played);
    /// Compares the hashes of the open comparison once both are known; `mine` is this side.
    Outcome resolve(Side mine);
    /// Takes the standing table's arrival at `position`; true when it settles the comparison.
    bool tableArrived(std::uint64_t position);
    /// Whether the other side has not answered the open comparison in kCheckSeconds by `now`.
    bool isOverdue(Clock::time_point now) const;
    /// The wait for the other side begins again at `now`: the connection came back.
    void restartWait(Clock::time_point now);

    /// Forgets hashes for points before `played`: their visits were checked, or played before
    /// this side joined.
    void forgetHashesBefore(std::uint64_t played);
    /// Whether the other side has sent a hash for `position`, which it reached at the end of a
    /// visit of its own.
    bool hasEarlyHashAt(std::uint64_t position) const { return earlyHashes.count(position) != 0; }
    /// Drops the hash for `position`: a point this side compares no more.
    void dropEarlyHashAt(std::uint64_t position) { earlyHashes.erase(position); }
    /// Forgets the comparison: a fresh rack.
    void forget() { check.reset(); }

private:
    struct Check
    {
        std::uint64_t position = 0;
        std::uint64_t hash = 0;
        SavedTable saved;
        Side owner = Side::First;
        int visit = 0;
        std::optional<std::uint64_t> theirs;
        bool resolved = false;
        /// When this side began waiting for the other's answer: the check's start, or the
        /// connection coming back.
        Clock::time_point waitingSince;
    };

    std::optional<Check> check;
    /// Hashes the other side sent for points this side has not reached yet.
    std::map<std::uint64_t, std::uint64_t> earlyHashes;
    /// Whether the tables differed and this side waits for the other's table.
    bool awaitingTable = false;
};
