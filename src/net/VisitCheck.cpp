/*
 * Settles whether both sides of a match hold the same table when a visit ends. start() opens a
 * check with this side's hash, theirHash() fills in the other's, and resolve() compares them and
 * decides whose table stands. A side that must take the other's table goes on holding play until
 * tableArrived() settles the check.
 */
#include "net/VisitCheck.hpp"

#include "common/StateHash.hpp"

#include <utility>

void VisitCheck::start(std::uint64_t position, SavedTable saved, Side owner, int visit,
                       Clock::time_point now)
{
    Check ended;
    ended.position = position;
    // Hashed before the move below, which leaves `saved` unspecified.
    ended.hash = stateHash(savedTableText(saved));
    ended.saved = std::move(saved);
    ended.owner = owner;
    ended.visit = visit;
    ended.waitingSince = now;
    const auto early = earlyHashes.find(position);
    if (early != earlyHashes.end())
        ended.theirs = early->second;
    earlyHashes.clear();
    check = std::move(ended);
}

Message VisitCheck::message() const
{
    return visitMessage(check->position, check->hash);
}

VisitCheck::Answer VisitCheck::theirHash(std::uint64_t position, std::uint64_t hash,
                                         std::uint64_t played)
{
    if (check && check->position == position)
    {
        const bool answered = check->theirs.has_value();
        check->theirs = hash;
        return check->resolved && !answered ? Answer::OpenAgain : Answer::Open;
    }
    // A point equal to `played` is not passed yet: with 40 events played, a hash for 40 is kept
    // and one for 39 dropped.
    if (position < played)
        return Answer::Passed;
    earlyHashes[position] = hash;
    return Answer::Early;
}

VisitCheck::Outcome VisitCheck::resolve(Side mine)
{
    // `awaitingTable` keeps a repeated call from reporting TheirsStand twice for one check.
    if (!check || check->resolved || !check->theirs || awaitingTable)
        return Outcome::Pending;
    if (*check->theirs == check->hash)
    {
        check->resolved = true;
        return Outcome::Same;
    }
    if (check->owner != mine)
    {
        awaitingTable = true;
        return Outcome::TheirsStand;
    }
    check->resolved = true;
    return Outcome::OursStands;
}

bool VisitCheck::tableArrived(std::uint64_t position)
{
    if (!awaitingTable || !check || check->position != position)
        return false;
    awaitingTable = false;
    check->resolved = true;
    return true;
}

bool VisitCheck::isOverdue(Clock::time_point now) const
{
    return isHolding() &&
           std::chrono::duration<double>(now - check->waitingSince).count() >= kCheckSeconds;
}

void VisitCheck::restartWait(Clock::time_point now)
{
    if (check)
        check->waitingSince = now;
}

void VisitCheck::forgetHashesBefore(std::uint64_t played)
{
    // lower_bound() finds the first point not below `played`, so a hash for `played` itself
    // survives.
    earlyHashes.erase(earlyHashes.begin(), earlyHashes.lower_bound(played));
}
