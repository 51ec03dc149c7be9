#include "net/NetLink.hpp"

#include "net/SecondsSince.hpp"

#include <utility>

NetLink::NetLink(asio::ip::tcp::socket socket, NetTraffic& traffic)
    : socket(std::move(socket)), traffic(traffic)
{
    // Updates are small and each is wanted at once: waiting to fill a packet would hold each
    // back by up to a round trip. Should the system refuse, the link still works, only slower.
    asio::error_code ignored;
    this->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void NetLink::startReading()
{
    readMore();
}

void NetLink::send(const Message& message)
{
    gather(message);
    flush();
}

void NetLink::gather(const Message& message)
{
    if (closed)
        return;
    gathered += formatMessage(message);
}

void NetLink::flush()
{
    if (closed || gathered.empty() || !writing.empty())
        return;
    writing.swap(gathered);
    auto self = shared_from_this();
    asio::async_write(socket, asio::buffer(writing),
                      [self](const asio::error_code& error, std::size_t size)
                      { self->onWritten(error, size); });
}

std::optional<Message> NetLink::take()
{
    if (inbox.empty())
        return std::nullopt;
    Message message = std::move(inbox.front());
    inbox.pop_front();
    return message;
}

void NetLink::close(const std::string& reason)
{
    if (closed)
        return;
    closed = true;
    whyClosed = reason;
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

double NetLink::secondsSilent() const
{
    return secondsSince(heard);
}

double NetLink::secondsOpen() const
{
    return secondsSince(opened);
}

bool NetLink::sendsWithoutDelay() const
{
    asio::ip::tcp::no_delay option;
    asio::error_code error;
    socket.get_option(option, error);
    return !error && option.value();
}

void NetLink::readMore()
{
    auto self = shared_from_this();
    socket.async_read_some(asio::buffer(buffer),
                           [self](const asio::error_code& error, std::size_t size)
                           { self->onRead(error, size); });
}

void NetLink::onRead(const asio::error_code& error, std::size_t size)
{
    if (closed)
        return;
    if (error)
    {
        close(error == asio::error::eof ? "the other side closed the connection"
                                        : "the connection failed: " + error.message());
        return;
    }
    heard = Clock::now();
    traffic.received += size;
    reader.feed(std::string_view(buffer.data(), size));
    for (;;)
    {
        Message message;
        std::string wrong;
        const MessageReader::Read read = reader.next(message, wrong);
        if (read == MessageReader::Read::Nothing)
            break;
        if (read == MessageReader::Read::Refused)
        {
            close(wrong);
            return;
        }
        inbox.push_back(std::move(message));
    }
    readMore();
}

void NetLink::onWritten(const asio::error_code& error, std::size_t size)
{
    traffic.sent += size;
    ++traffic.writes;
    if (closed)
        return;
    if (error)
    {
        close("the connection failed: " + error.message());
        return;
    }
    writing.clear();
    // What was gathered while this write was under way goes out in one.
    flush();
}
