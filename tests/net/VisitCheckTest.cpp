/*
 * Drives a VisitCheck through the settling of two sides' saved tables at a numbered point. The
 * usual order is start with this side's table, theirHash with the other side's hash, then resolve
 * for the outcome. A settled check stops holding, but when the other side's table stands it holds
 * until tableArrived names the same point. Moments are passed in as arguments, so the waiting is
 * tested without sleeping.
 */
#include "net/VisitCheck.hpp"

#include <gtest/gtest.h>

namespace
{
using Clock = VisitCheck::Clock;

// The two tables differ only in their first text, so a mismatch below shows that this text counts
// in the hash.
const SavedTable kTable{"table text", "match text"};
const SavedTable kOtherTable{"another table", "match text"};

// Takes the hash from a throwaway check's own message, not from a second copy of the formula. It
// starts at point 0 while the tests compare at others such as 7 or 20, so Same also requires a
// hash independent of the point.
std::uint64_t hashOf(const SavedTable& saved)
{
    VisitCheck check;
    check.start(0, saved, Side::First, 1, Clock::now());
    return check.message().hash;
}
} // namespace

TEST(VisitCheck, TheSameTablesLetPlayGoOnAndDifferentOnesLetTheVisitOwnersTableStand)
{
    struct Case
    {
        SavedTable theirs;
        Side owner;
        VisitCheck::Outcome outcome;
        bool holding;
    };
    // Every resolve below asks as Side::First, so with differing tables owner First gives
    // OursStands and owner Second gives TheirsStand.
    const Case cases[] = {
        {kTable, Side::First, VisitCheck::Outcome::Same, false},
        {kTable, Side::Second, VisitCheck::Outcome::Same, false},
        {kOtherTable, Side::First, VisitCheck::Outcome::OursStands, false},
        {kOtherTable, Side::Second, VisitCheck::Outcome::TheirsStand, true},
    };
    for (const Case& c : cases)
    {
        VisitCheck check;
        check.start(7, kTable, c.owner, 3, Clock::now());
        EXPECT_TRUE(check.isHolding());
        EXPECT_EQ(check.resolve(Side::First), VisitCheck::Outcome::Pending);
        EXPECT_EQ(check.theirHash(7, hashOf(c.theirs), 7), VisitCheck::Answer::Open);
        EXPECT_EQ(check.resolve(Side::First), c.outcome);
        EXPECT_EQ(check.isHolding(), c.holding);
        // Settled or waiting for the table, a second look changes nothing.
        EXPECT_EQ(check.resolve(Side::First), VisitCheck::Outcome::Pending);
    }
}

TEST(VisitCheck, WhenTheirTableStandsOnlyItsArrivalAtThePointSettlesTheCheck)
{
    VisitCheck check;
    check.start(12, kTable, Side::Second, 4, Clock::now());
    check.theirHash(12, hashOf(kOtherTable), 12);
    ASSERT_EQ(check.resolve(Side::First), VisitCheck::Outcome::TheirsStand);
    // Points 11 and 13 lie just either side of 12: a table for a neighbouring point must not
    // release the hold.
    EXPECT_FALSE(check.tableArrived(11));
    EXPECT_FALSE(check.tableArrived(13));
    EXPECT_TRUE(check.isHolding());
    EXPECT_TRUE(check.tableArrived(12));
    EXPECT_FALSE(check.isHolding());
    EXPECT_FALSE(check.tableArrived(12)) << "a table sent again settles nothing more";
}

TEST(VisitCheck, AHashForAPointNotYetReachedIsKeptUntilTheCheckThereAndPassedOnesAreDropped)
{
    VisitCheck check;
    // The last argument is the point reached: 20 is ahead of 10 and kept, 5 is behind it and
    // dropped.
    EXPECT_EQ(check.theirHash(20, hashOf(kTable), 10), VisitCheck::Answer::Early);
    EXPECT_EQ(check.theirHash(5, hashOf(kTable), 10), VisitCheck::Answer::Passed);
    EXPECT_TRUE(check.hasEarlyHashAt(20));
    EXPECT_FALSE(check.hasEarlyHashAt(5));
    check.forgetHashesBefore(15);
    EXPECT_TRUE(check.hasEarlyHashAt(20));

    check.start(20, kTable, Side::First, 2, Clock::now());
    EXPECT_FALSE(check.hasEarlyHashAt(20)) << "the check took it";
    // No theirHash call follows start here, so Same can only come from the hash kept earlier.
    EXPECT_EQ(check.resolve(Side::First), VisitCheck::Outcome::Same);

    check.forgetHashesBefore(30);
    EXPECT_EQ(check.theirHash(25, 1, 30), VisitCheck::Answer::Passed);
}

TEST(VisitCheck, AHashSentAgainAfterARejoinSettlesNothingTwice)
{
    VisitCheck check;
    check.start(3, kOtherTable, Side::First, 1, Clock::now());
    ASSERT_EQ(check.theirHash(3, hashOf(kTable), 3), VisitCheck::Answer::Open);
    ASSERT_EQ(check.resolve(Side::First), VisitCheck::Outcome::OursStands);
    // The other side, back after a loss, sends its hash of the same point again.
    EXPECT_EQ(check.theirHash(3, hashOf(kTable), 3), VisitCheck::Answer::Open);
    EXPECT_EQ(check.resolve(Side::First), VisitCheck::Outcome::Pending)
        << "this side's table was sent once";
    EXPECT_FALSE(check.isHolding());
}

TEST(VisitCheck, IsOverdueAfterItsWaitAndTheWaitStartsAgainWhenTheConnectionComesBack)
{
    const Clock::time_point start = Clock::now();
    // The cast is needed because a duration in double seconds does not convert implicitly to the
    // clock's integer ticks.
    const auto seconds = [start](double s) {
        return start +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    VisitCheck check;
    check.start(1, kTable, Side::First, 1, start);
    EXPECT_FALSE(check.isOverdue(seconds(kCheckSeconds - 0.5)));
    // The limit is inclusive: exactly kCheckSeconds after the start already counts as overdue.
    EXPECT_TRUE(check.isOverdue(seconds(kCheckSeconds)));
    check.restartWait(seconds(kCheckSeconds));
    EXPECT_FALSE(check.isOverdue(seconds(kCheckSeconds + 1.0)));
    // Counted from the restart at kCheckSeconds, a full wait ends at twice that.
    EXPECT_TRUE(check.isOverdue(seconds(2.0 * kCheckSeconds)));
    check.theirHash(1, hashOf(kTable), 1);
    check.resolve(Side::First);
    EXPECT_FALSE(check.isOverdue(seconds(10.0 * kCheckSeconds)))
        << "a settled check waits on nothing";
}
