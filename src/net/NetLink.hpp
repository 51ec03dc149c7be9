#pragma once

#include "net/Message.hpp"
#include "net/MessageReader.hpp"
#include "net/NetTraffic.hpp"

#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

/// One TCP connection carrying messages: reads run all the time and split what arrives into
/// messages; writes go out in order, Nagle's algorithm off, so that each leaves at once. It
/// closes on the first error, keeping the reason. Reads and writes run in the owner's
/// io_context, so nothing happens between two of its polls.
class NetLink : public std::enable_shared_from_this<NetLink>
{
public:
    /// Counts the bytes that pass into `traffic`, which must outlive the link's reads and writes.
    /// `socket` is connected: it sends from now on without Nagle's delay.
    NetLink(asio::ip::tcp::socket socket, NetTraffic& traffic);

    void startReading();
    /// Sends `message` after those before it, at once; dropped once the link is closed.
    void send(const Message& message);
    /// Gathers `message` to go out after those before it, with the others gathered, at the next
    /// flush(); dropped once the link is closed.
    void gather(const Message& message);
    /// Starts the write of all that was gathered, in one; or, while a write is under way, leaves
    /// it to go out in one once that write is done.
    void flush();
    /// The next whole message received, if one has come.
    std::optional<Message> take();
    void close(const std::string& reason);

    bool isClosed() const { return closed; }
    /// Closed, and nothing left to read.
    bool isDone() const { return closed && inbox.empty(); }
    const std::string& closeReason() const { return whyClosed; }
    /// Seconds since anything arrived, or since the link opened.
    double secondsSilent() const;
    double secondsOpen() const;
    /// Whether the socket has Nagle's algorithm off (TCP_NODELAY), as the system says.
    bool sendsWithoutDelay() const;

private:
    using Clock = std::chrono::steady_clock;

    void readMore();
    void onRead(const asio::error_code& error, std::size_t size);
    void onWritten(const asio::error_code& error, std::size_t size);

    asio::ip::tcp::socket socket;
    NetTraffic& traffic;
    MessageReader reader;
    std::array<char, 4096> buffer{};
    /// Lines gathered for the next write, and those of the write under way.
    std::string gathered;
    std::string writing;
    std::deque<Message> inbox;
    Clock::time_point heard = Clock::now();
    Clock::time_point opened = Clock::now();
    bool closed = false;
    std::string whyClosed;
};
