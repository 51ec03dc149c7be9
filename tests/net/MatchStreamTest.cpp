/*
 * Checks a MatchStream as a numbered run of events with a mark between those played and those
 * still waiting. appendReceived takes an event under the sender's index and keeps it only if it is
 * the next one, while appendOwn gives the number itself and returns the message to send.
 * markPlayed then moves the mark on by one event.
 */
#include "net/MatchStream.hpp"

#include <gtest/gtest.h>

namespace
{
StreamEvent update(float seconds)
{
    StreamEvent event;
    event.update = UpdateInput{seconds};
    return event;
}

StreamEvent ofKind(StreamEvent::Kind kind)
{
    StreamEvent event;
    event.kind = kind;
    // Filled in whatever the kind, though of the two kinds used here only Rebuild puts it in its
    // message.
    event.saved = SavedTable{"table", "match"};
    return event;
}
} // namespace

TEST(MatchStream, TakesEachReceivedEventOnceInOrderAndRefusesAGap)
{
    MatchStream stream;
    EXPECT_EQ(stream.appendReceived(0, update(0.02f)), MatchStream::Arrival::Appended);
    EXPECT_EQ(stream.appendReceived(1, update(0.03f)), MatchStream::Arrival::Appended);
    // With events 0 and 1 held, the next index is 2: 0 is a repeat and 3 would leave a gap. Had
    // either been kept, its 0.5 s would show in the checks below.
    EXPECT_EQ(stream.appendReceived(0, update(0.5f)), MatchStream::Arrival::AlreadyHeld);
    EXPECT_EQ(stream.appendReceived(3, update(0.5f)), MatchStream::Arrival::OutOfOrder);
    ASSERT_EQ(stream.size(), 2u);
    EXPECT_FLOAT_EQ(stream.next().update.seconds, 0.02f) << "a copy sent again changes nothing";
    EXPECT_NEAR(stream.secondsWaiting(), 0.05, 1e-6);

    stream.markPlayed();
    EXPECT_EQ(stream.playedCount(), 1u);
    EXPECT_EQ(stream.waiting(), 1u);
    EXPECT_NEAR(stream.secondsWaiting(), 0.03, 1e-6);
}

TEST(MatchStream, OwnEventsAreNumberedOnAndTheirMessagesSayWhatTheyAre)
{
    MatchStream stream;
    const Message played = stream.appendOwn(update(0.02f), true);
    EXPECT_EQ(played.kind, MessageKind::Update);
    EXPECT_EQ(played.index, 0u);
    EXPECT_EQ(stream.waiting(), 0u) << "played as it was appended";

    const Message rack = stream.appendOwn(ofKind(StreamEvent::Kind::Rack), false);
    EXPECT_EQ(rack.kind, MessageKind::Rack);
    EXPECT_EQ(rack.index, 1u);
    EXPECT_TRUE(stream.nextIs(StreamEvent::Kind::Rack));
    stream.markPlayed();

    const Message table = stream.appendOwn(ofKind(StreamEvent::Kind::Rebuild), false);
    EXPECT_EQ(table.kind, MessageKind::Table);
    EXPECT_EQ(table.index, 2u);
    SavedTable read;
    // The message's text packs both parts of the SavedTable, and parseSavedTable takes them apart
    // again.
    ASSERT_EQ(parseSavedTable(table.text, read), "");
    EXPECT_EQ(read.table, "table");
    EXPECT_EQ(read.match, "match");
    // Sent again after a reconnection, each message is the same.
    EXPECT_EQ(formatMessage(stream.messageFor(0)), formatMessage(played));
    EXPECT_EQ(formatMessage(stream.messageFor(2)), formatMessage(table));
}
