#include "support/FaultProxy.hpp"

#include "net/Message.hpp"
#include "net/NetLink.hpp"
#include "net/NetPeer.hpp"
#include "net/SealedFrames.hpp"
#include "net/SessionKey.hpp"

#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
/// The byte of a sealed message that flipByte() spoils, counted from 0: in its ciphertext.
constexpr std::size_t kFlipped = 8;
using asio::ip::tcp;

/// The faults in force, shared by every connection.
struct Faults
{
    double delaySeconds = 0.0;
    bool bytes = false;
    Clock::time_point stalledUntil = Clock::now();
    bool cut = false;
    bool flip = false;
    bool drop = false;
    bool replay = false;
    /// Every byte that passed, and those from the joiner and from the host alone.
    std::string recorded;
    std::string fromJoiner;
    std::string fromHost;
};

/// Splits one way of a connection into what it is made of, as an observer on the path can: the
/// opening line, the stream's header, then each sealed message by its length.
class Units
{
public:
    /// The whole units that `bytes` completes, in order.
    std::vector<std::string> split(std::string_view bytes)
    {
        held.append(bytes);
        std::vector<std::string> whole;
        for (;;)
        {
            std::size_t size = 0;
            if (count == 0)
            {
                const std::size_t newline = held.find('\n');
                if (newline == std::string::npos)
                    break;
                size = newline + 1;
            }
            else if (count == 1)
                size = kStreamHeaderBytes;
            else
            {
                if (held.size() < kFrameLengthBytes)
                    break;
                for (std::size_t i = 0; i < kFrameLengthBytes; ++i)
                    size = size << 8 | static_cast<unsigned char>(held[i]);
                size += kFrameLengthBytes;
            }
            if (held.size() < size)
                break;
            whole.push_back(held.substr(0, size));
            held.erase(0, size);
            ++count;
        }
        return whole;
    }

    /// Whether the unit `index` back from the last split is a sealed message.
    bool isSealed(std::size_t fromEnd) const { return count - fromEnd >= 2; }

private:
    std::string held;
    std::size_t count = 0;
};

/// Bytes to pass on once they are due; the last piece of a cut closes the pair after it.
struct Piece
{
    Clock::time_point due;
    std::string bytes;
    bool closesAfter = false;
};

/// A relayed connection: the joiner's socket and the host's, and what goes each way.
class Pair : public std::enable_shared_from_this<Pair>
{
public:
    Pair(tcp::socket joiner, tcp::socket host, Faults& faults)
        : faults(faults), ways{Way(std::move(joiner)), Way(std::move(host))}
    {
    }

    void start()
    {
        read(kFromJoiner);
        read(kFromHost);
    }

    /// Passes on what is due.
    void pump()
    {
        if (closed)
            return;
        if (closeAfterStall && Clock::now() >= faults.stalledUntil)
        {
            close();
            return;
        }
        write(kFromJoiner);
        write(kFromHost);
    }

    /// Closes the joiner's end only: the host's stays open, and what the host sends is read and
    /// thrown away, so that the host sees nothing but silence.
    void dropJoiner()
    {
        joinerGone = true;
        asio::error_code ignored;
        ways[kFromJoiner].socket.close(ignored);
    }

    void close()
    {
        closed = true;
        asio::error_code ignored;
        for (Way& way : ways)
            way.socket.close(ignored);
    }

    bool isClosed() const { return closed; }

private:
    static constexpr int kFromJoiner = 0;
    static constexpr int kFromHost = 1;

    struct Way
    {
        explicit Way(tcp::socket from) : socket(std::move(from)) {}

        /// The socket this way's bytes are read from.
        tcp::socket socket;
        std::array<char, 4096> buffer{};
        std::deque<Piece> queue;
        bool writing = false;
        Units units;
    };

    void read(int from)
    {
        auto self = shared_from_this();
        ways[from].socket.async_read_some(
            asio::buffer(ways[from].buffer),
            [self, from](const asio::error_code& error, std::size_t size)
            {
                if (self->closed || (self->joinerGone && from == kFromJoiner))
                    return;
                if (error)
                {
                    // A close is news too: it passes once the stall is over.
                    if (Clock::now() < self->faults.stalledUntil)
                        self->closeAfterStall = true;
                    else
                        self->close();
                    return;
                }
                if (self->joinerGone)
                {
                    self->read(from);
                    return;
                }
                self->arrived(from, size);
            });
    }

    void arrived(int from, std::size_t size)
    {
        Way& way = ways[from];
        faults.recorded.append(way.buffer.data(), size);
        (from == kFromJoiner ? faults.fromJoiner : faults.fromHost).append(way.buffer.data(), size);
        const std::vector<std::string> units =
            way.units.split(std::string_view(way.buffer.data(), size));
        std::string bytes;
        bool closesAfter = false;
        for (std::size_t i = 0; i < units.size() && !closesAfter; ++i)
        {
            std::string unit = units[i];
            if (way.units.isSealed(units.size() - i))
                spoil(from, unit, bytes, closesAfter);
            else
                bytes += unit;
        }
        const Clock::time_point due =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(faults.delaySeconds));
        if (faults.bytes)
        {
            for (char c : bytes)
                way.queue.push_back(Piece{due, std::string(1, c)});
            if (closesAfter)
                way.queue.back().closesAfter = true;
        }
        else if (!bytes.empty() || closesAfter)
            way.queue.push_back(Piece{due, bytes, closesAfter});
        if (!closesAfter)
            read(from);
    }

    /// Passes the sealed message `unit` on into `bytes`, spoilt as asked.
    void spoil(int from, std::string& unit, std::string& bytes, bool& closesAfter)
    {
        if (from == kFromJoiner)
        {
            bytes += unit;
            if (faults.replay)
            {
                bytes += unit;
                faults.replay = false;
            }
            return;
        }
        if (faults.drop)
        {
            faults.drop = false;
            return;
        }
        if (faults.cut)
        {
            unit.resize(unit.size() / 2);
            closesAfter = true;
            faults.cut = false;
        }
        else if (faults.flip)
        {
            unit[kFlipped] = static_cast<char>(unit[kFlipped] ^ 0x80);
            faults.flip = false;
        }
        bytes += unit;
    }

    void write(int from)
    {
        Way& way = ways[from];
        if (closed || joinerGone || way.writing || way.queue.empty() ||
            Clock::now() < faults.stalledUntil || Clock::now() < way.queue.front().due)
            return;
        way.writing = true;
        auto self = shared_from_this();
        asio::async_write(ways[1 - from].socket, asio::buffer(way.queue.front().bytes),
                          [self, from](const asio::error_code& error, std::size_t)
                          {
                              Way& done = self->ways[from];
                              done.writing = false;
                              if (self->closed || self->joinerGone)
                                  return;
                              const bool closesAfter = done.queue.front().closesAfter;
                              done.queue.pop_front();
                              if (error || closesAfter)
                              {
                                  self->close();
                                  return;
                              }
                              self->write(from);
                          });
    }

    Faults& faults;
    std::array<Way, 2> ways;
    bool closed = false;
    bool joinerGone = false;
    bool closeAfterStall = false;
};
} // namespace

class FaultProxy::Impl
{
public:
    explicit Impl(std::uint16_t hostPort)
        : host(asio::ip::make_address("127.0.0.1"), hostPort),
          acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
    {
        acceptNext();
    }

    ~Impl()
    {
        asio::error_code ignored;
        acceptor.close(ignored);
        for (auto& pair : pairs)
            pair->close();
        for (auto& stranger : strangers)
            stranger.link->close("done");
        // The aborted operations let go of what they hold before the sockets go.
        io.restart();
        io.poll();
    }

    void poll()
    {
        io.restart();
        io.poll();
        if (filler && Clock::now() >= faults.stalledUntil)
            heal();
        for (auto& pair : pairs)
            pair->pump();
        io.poll();
        for (Stranger& stranger : strangers)
            listen(stranger);
    }

    /// Stops accepting and fills the accept queue, which the listening socket's backlog is cut to
    /// one connection for: the system then drops every new connection's SYN without a word, as
    /// a path that has gone silent does.
    void partition()
    {
        asio::error_code ignored;
        acceptor.cancel(ignored);
        acceptor.listen(0);
        filler = std::make_unique<tcp::socket>(io);
        filler->connect(acceptor.local_endpoint());
        fillerEnd = filler->local_endpoint();
    }

    /// Lets the connections in again once the partition is over; the filler is thrown away
    /// when it is accepted.
    void heal()
    {
        asio::error_code ignored;
        filler->close(ignored);
        filler.reset();
        acceptor.listen(asio::socket_base::max_listen_connections);
        acceptNext();
    }

    void knock(const std::string& code)
    {
        tcp::socket socket(io);
        socket.connect(host);
        Stranger& stranger = strangers.emplace_back();
        stranger.link = std::make_shared<NetLink>(std::move(socket), stranger.traffic,
                                                  std::make_shared<SessionKey>(code), false);
        stranger.link->startReading();
        stranger.link->send(
            helloMessage(kProtocolVersion, "1.0.0", 0x5eed5eed5eed5eedull, 0, "Stranger"));
    }

    asio::io_context io;
    tcp::endpoint host;
    tcp::acceptor acceptor;
    Faults faults;
    std::vector<std::shared_ptr<Pair>> pairs;
    /// A joiner that knocked on the host directly.
    struct Stranger
    {
        NetTraffic traffic;
        std::shared_ptr<NetLink> link;
        bool ended = false;
    };
    /// Held in a deque, which never moves them: each link counts into its stranger's traffic.
    std::deque<Stranger> strangers;
    std::string heard;
    /// The connection that fills the accept queue during a partition, and its end's address.
    std::unique_ptr<tcp::socket> filler;
    tcp::endpoint fillerEnd;

private:
    void acceptNext()
    {
        acceptor.async_accept(
            [this](const asio::error_code& error, tcp::socket joiner)
            {
                if (error == asio::error::operation_aborted)
                    return;
                asio::error_code unknown;
                if (!error && joiner.remote_endpoint(unknown) == fillerEnd)
                {
                    fillerEnd = tcp::endpoint();
                }
                else if (!error)
                {
                    tcp::socket upstream(io);
                    asio::error_code failed;
                    upstream.connect(host, failed);
                    joiner.set_option(tcp::no_delay(true), failed);
                    upstream.set_option(tcp::no_delay(true), failed);
                    auto pair =
                        std::make_shared<Pair>(std::move(joiner), std::move(upstream), faults);
                    pairs.push_back(pair);
                    pair->start();
                }
                acceptNext();
            });
    }

    void listen(Stranger& stranger)
    {
        while (std::optional<Message> message = stranger.link->take())
            heard += formatMessage(*message);
        if (!stranger.ended && stranger.link->isDone())
        {
            stranger.ended = true;
            if (stranger.link->opening() == NetLink::Opening::WrongKey)
                heard += "not opened\n";
        }
    }
};

FaultProxy::FaultProxy(std::uint16_t hostPort) : impl(std::make_unique<Impl>(hostPort)) {}

FaultProxy::~FaultProxy() = default;

std::uint16_t FaultProxy::port() const
{
    return impl->acceptor.local_endpoint().port();
}

void FaultProxy::poll()
{
    impl->poll();
}

void FaultProxy::delay(double seconds)
{
    impl->faults.delaySeconds = seconds;
}

void FaultProxy::cutIntoBytes()
{
    impl->faults.bytes = true;
}

void FaultProxy::stall(double seconds)
{
    impl->faults.stalledUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
}

void FaultProxy::partition(double seconds)
{
    stall(seconds);
    impl->partition();
}

void FaultProxy::cutMidMessage()
{
    impl->faults.cut = true;
}

void FaultProxy::flipByte()
{
    impl->faults.flip = true;
}

void FaultProxy::dropJoinerEnd()
{
    if (!impl->pairs.empty())
        impl->pairs.back()->dropJoiner();
}

void FaultProxy::dropMessage()
{
    impl->faults.drop = true;
}

void FaultProxy::replayMessage()
{
    impl->faults.replay = true;
}

void FaultProxy::knock(const std::string& code)
{
    impl->knock(code);
}

std::string FaultProxy::strangerHeard() const
{
    return impl->heard;
}

const std::string& FaultProxy::recorded() const
{
    return impl->faults.recorded;
}

const std::string& FaultProxy::recordedFrom(bool joiner) const
{
    return joiner ? impl->faults.fromJoiner : impl->faults.fromHost;
}

int FaultProxy::connections() const
{
    return static_cast<int>(impl->pairs.size());
}
