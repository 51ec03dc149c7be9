#include "net/NetLink.hpp"

#include "net/SecondsSince.hpp"

#include <utility>

NetLink::NetLink(asio::ip::tcp::socket socket, NetTraffic& traffic)
    : socket(std::move(socket)), traffic(traffic)
{
}

void NetLink::startReading()
{
    readMore();
}

void NetLink::send(const Message& message)
{
    if (closed)
        return;
    outgoing.push_back(formatMessage(message));
    if (outgoing.size() == 1)
        writeNext();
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

void NetLink::writeNext()
{
    auto self = shared_from_this();
    asio::async_write(socket, asio::buffer(outgoing.front()),
                      [self](const asio::error_code& error, std::size_t size)
                      { self->onWritten(error, size); });
}

void NetLink::onWritten(const asio::error_code& error, std::size_t size)
{
    traffic.sent += size;
    if (closed)
        return;
    if (error)
    {
        close("the connection failed: " + error.message());
        return;
    }
    outgoing.pop_front();
    if (!outgoing.empty())
        writeNext();
}
