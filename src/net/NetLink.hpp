#pragma once

#include "net/Message.hpp"
#include "net/MessageReader.hpp"
#include "net/NetTraffic.hpp"
#include "net/SessionKey.hpp"

#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

class FrameOpener;
class FrameSealer;

/// One TCP connection carrying messages, sealed: it opens with one line each way in the clear
/// (LinkOpening), the joiner's then the host's with the match's salt, and from then on every
/// message each way is sealed (SealedFrames) under that way's subkey of the match's key, the
/// messages of one flush in one sealed message. Reads run all the time, and what opens is split
/// into messages; writes go out in order, Nagle's algorithm off, so that each leaves at once. It
/// closes on the first error, keeping the reason: a message that does not open is one. Reads
/// and writes run in the owner's io_context, so nothing happens between two of its polls; the
/// owner polls take() or flush() while the key is being made.
class NetLink : public std::enable_shared_from_this<NetLink>
{
public:
    /// What was wrong with the other side's first sealed message, if anything.
    enum class Opening
    {
        Fine,
        /// It did not open: sealed under another key, that is with another code.
        WrongKey,
        /// It opened but answers another connection's fresh value: a connection replayed.
        Replayed,
    };

    /// Counts the bytes that pass into `traffic`, which must outlive the link's reads and writes.
    /// `socket` is connected: it sends from now on without Nagle's delay. `key` is the match's,
    /// shared by every link of the side; `hosting` says which side this is.
    NetLink(asio::ip::tcp::socket socket, NetTraffic& traffic, std::shared_ptr<SessionKey> key,
            bool hosting);
    ~NetLink();

    /// Starts reading; the joiner's side also sends its opening line.
    void startReading();
    /// Sends `message` after those before it, at once; dropped once the link is closed.
    void send(const Message& message);
    /// Gathers `message` to go out after those before it, with the others gathered, at the next
    /// flush(); dropped once the link is closed.
    void gather(const Message& message);
    /// Starts the write of all that was gathered, sealed in one; or, while a write is under way
    /// or the key is not ready, leaves it to go out in one then.
    void flush();
    /// The next whole message received, if one has come.
    std::optional<Message> take();
    void close(const std::string& reason);

    bool isClosed() const { return closed; }
    /// Closed, and nothing left to read.
    bool isDone() const { return closed && inbox.empty(); }
    const std::string& closeReason() const { return whyClosed; }
    Opening opening() const { return openingFault; }
    /// Seconds since anything arrived, or since the link opened.
    double secondsSilent() const;
    double secondsOpen() const;
    /// Whether the socket has Nagle's algorithm off (TCP_NODELAY), as the system says.
    bool sendsWithoutDelay() const;

private:
    using Clock = std::chrono::steady_clock;

    enum class Stage
    {
        /// Reading the other side's opening line.
        Opening,
        /// Waiting for the match's key.
        Keying,
        Sealed,
        /// Only a refusal in the clear goes out, to a game of another protocol.
        Plain,
    };

    void readMore();
    void onRead(const asio::error_code& error, std::size_t size);
    void onWritten(const asio::error_code& error, std::size_t size);
    void arrived(std::string_view bytes);
    void readOpening(std::string_view line);
    /// Once the key is ready, sends this side's opening and first sealed message.
    void advance();
    void readOpened();
    void writeNext();

    asio::ip::tcp::socket socket;
    NetTraffic& traffic;
    std::shared_ptr<SessionKey> key;
    bool hosting;
    Stage stage = Stage::Opening;
    Fresh ours;
    Fresh theirs{};
    std::string openingLine;
    /// What arrived after the other side's opening line before this side could open it.
    std::string early;
    std::unique_ptr<FrameSealer> sealer;
    std::unique_ptr<FrameOpener> opener;
    Opening openingFault = Opening::Fine;
    MessageReader reader;
    std::array<char, 4096> buffer{};
    /// Lines gathered for the next write, the bytes ready to go, and those of the write under way.
    std::string gathered;
    std::string ready;
    std::string writing;
    std::deque<Message> inbox;
    Clock::time_point heard = Clock::now();
    Clock::time_point opened = Clock::now();
    bool closed = false;
    std::string whyClosed;
};
