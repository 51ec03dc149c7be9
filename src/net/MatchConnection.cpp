/*
 * Carries one match over a series of links. serve() does the work and has to be called regularly:
 * it drains a link being left, turns the current link's messages into queued events, pings, and
 * measures silence and loss. connected() installs a link and clears a loss, lose() lets the link
 * go and starts the rejoin clock, and end() sets `finished`, which nothing resets. Callers collect
 * the queue with takeEvents().
 */
#include "net/MatchConnection.hpp"

#include "common/Printable.hpp"
#include "net/NetLink.hpp"
#include "net/SecondsSince.hpp"

#include <iostream>
#include <utility>

MatchConnection::~MatchConnection()
{
    if (current)
        current->close("closing");
}

void MatchConnection::connected(const std::shared_ptr<NetLink>& link, const std::string& name,
                                const std::string& rules, std::uint64_t have)
{
    current = link;
    if (!everConnected)
        firstName = name;
    everConnected = true;
    lostAt.reset();
    // Restarts the ping clock, so the first ping on a new link waits a full kPingSeconds.
    lastPing = Clock::now();
    NetEvent event;
    event.kind = NetEvent::Kind::Connected;
    event.name = name;
    event.rules = rules;
    event.have = have;
    events.push_back(event);
}

void MatchConnection::serve()
{
    // After leaving, what still comes is not read.
    while (leaving && leaving->take())
    {
    }
    serveCurrent();
    watchLoss();
}

void MatchConnection::send(const Message& message)
{
    if (current)
        current->gather(message);
}

void MatchConnection::flush()
{
    if (current)
        current->flush();
}

bool MatchConnection::sendsWithoutDelay() const
{
    return current && current->sendsWithoutDelay();
}

void MatchConnection::breakOff(const std::string& why)
{
    // Broken off once: what arrived before is still read, and the loss comes after it.
    if (!current || current->isClosed())
        return;
    std::cout << "Broke off the connection: " << printable(why) << std::endl;
    // The link is closed but kept, so isConnected() stays true until serveCurrent() finds it done
    // and calls lose().
    current->close(why);
}

void MatchConnection::end(const std::string& why)
{
    if (finished)
        return;
    finished = true;
    // An ended match is not a lost one: secondsLost() gives nothing from here on.
    lostAt.reset();
    if (current)
        current->close("ended");
    current.reset();
    NetEvent event;
    event.kind = NetEvent::Kind::Ended;
    event.text = why;
    events.push_back(event);
}

void MatchConnection::leave(const std::string& text, const std::string& why)
{
    if (finished)
        return;
    if (current)
        current->send(refuseMessage(text));
    // Moving the link out leaves `current` null, so end() does not close it and serve() can go on
    // draining it.
    leaving = std::move(current);
    end(why);
}

bool MatchConnection::isLeaving() const
{
    return leaving && !leaving->isDone();
}

std::deque<NetEvent> MatchConnection::takeEvents()
{
    std::deque<NetEvent> happened;
    happened.swap(events);
    return happened;
}

std::optional<double> MatchConnection::secondsLost() const
{
    if (!lostAt)
        return std::nullopt;
    return secondsSince(*lostAt);
}

void MatchConnection::serveCurrent()
{
    if (!current)
        return;
    while (std::optional<Message> message = current->take())
    {
        if (message->kind == MessageKind::Ping)
            continue;
        // A refusal in a match is the other side leaving it, and why.
        if (message->kind == MessageKind::Refuse)
        {
            // end() has let go of `current`, so the return is needed: the code after the loop
            // would use a null pointer.
            end(message->text);
            return;
        }
        if (message->kind == MessageKind::Hello || message->kind == MessageKind::Welcome)
        {
            current->close("a " + std::string(nameOf(message->kind)) +
                           " message in the middle of a match");
            // Leaves the loop but not the method, so that the check below can report the closed
            // link as lost.
            break;
        }
        NetEvent event;
        event.kind = NetEvent::Kind::Received;
        event.message = std::move(*message);
        events.push_back(std::move(event));
    }
    // Comes after the loop, so messages already waiting are read before silence is judged. A link
    // that is done is passed over and keeps its own reason.
    if (!current->isDone() && current->secondsSilent() > kSilenceSeconds)
        current->close("nothing received for " + std::to_string(static_cast<int>(kSilenceSeconds)) +
                       " s");
    if (current->isDone())
    {
        lose(current->closeReason());
        // lose() has reset `current`, so the ping below must not be reached.
        return;
    }
    if (secondsSince(lastPing) >= kPingSeconds)
    {
        lastPing = Clock::now();
        current->send(plainMessage(MessageKind::Ping));
    }
}

void MatchConnection::lose(std::string why)
{
    current.reset();
    lostAt = Clock::now();
    NetEvent event;
    event.kind = NetEvent::Kind::Lost;
    event.text = std::move(why);
    events.push_back(event);
}

void MatchConnection::watchLoss()
{
    // Runs only from serve(), so the match ends at the first call past the limit, not at the
    // instant itself. The text drops fractions: a limit of 2.5 reads "2 s".
    if (lostAt && !finished && secondsSince(*lostAt) > rejoinSeconds)
        end("the other side did not come back within " +
            std::to_string(static_cast<int>(rejoinSeconds)) + " s");
}
