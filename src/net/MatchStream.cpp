/*
 * Keeps the stream in one vector whose positions are the event indexes, so any event's message can
 * be built again later from its index alone.
 */
#include "net/MatchStream.hpp"

#include <utility>

double MatchStream::secondsWaiting() const
{
    double seconds = 0.0;
    for (std::size_t i = played; i < events.size(); ++i)
        seconds += events[i].update.seconds;
    return seconds;
}

Message MatchStream::appendOwn(StreamEvent event, bool playedHere)
{
    events.push_back(std::move(event));
    // `played` counts events from the front, so an own event may count as played only when none
    // before it is waiting.
    if (playedHere)
        ++played;
    return messageFor(events.size() - 1);
}

MatchStream::Arrival MatchStream::appendReceived(std::uint64_t index, StreamEvent event)
{
    // With 5 events held, index 3 is already held, 5 is appended and 7 would leave a gap.
    if (index < events.size())
        return Arrival::AlreadyHeld;
    if (index > events.size())
        return Arrival::OutOfOrder;
    events.push_back(std::move(event));
    return Arrival::Appended;
}

Message MatchStream::messageFor(std::uint64_t index) const
{
    // Unchecked: `index` must be below size().
    const StreamEvent& event = events[index];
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
