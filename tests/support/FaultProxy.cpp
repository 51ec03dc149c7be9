#include "support/FaultProxy.hpp"

#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
/// The byte of a line that flipByte() spoils, counted from 0: past the kind of any message that
/// carries an index, so that the error shows which message it was.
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
    /// The start of the next line from the host to drop; empty when none is.
    std::string dropped;
    std::string slipped;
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

    /// Passes on what is due, and the slipped line once the joiner's side is between lines.
    void pump()
    {
        if (closed)
            return;
        if (closeAfterStall && Clock::now() >= faults.stalledUntil)
        {
            close();
            return;
        }
        Way& toHost = ways[kFromJoiner];
        if (!faults.slipped.empty() && toHost.atLineStart)
        {
            toHost.queue.push_back(Piece{Clock::now(), faults.slipped});
            faults.slipped.clear();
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
        /// Whether the last byte queued ended a line.
        bool atLineStart = true;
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
        std::string bytes(way.buffer.data(), size);
        bool closesAfter = false;
        if (from == kFromHost && (faults.cut || faults.flip || !faults.dropped.empty()))
            spoil(bytes, closesAfter);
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
        if (!bytes.empty())
            way.atLineStart = bytes.back() == '\n';
        if (!closesAfter)
            read(from);
    }

    /// Cuts or flips the first line of `bytes` that starts and ends in them and is long enough,
    /// or drops the first such line that starts as asked.
    void spoil(std::string& bytes, bool& closesAfter)
    {
        std::size_t start = 0;
        if (!ways[kFromHost].atLineStart)
        {
            start = bytes.find('\n');
            if (start == std::string::npos)
                return;
            ++start;
        }
        while (start < bytes.size())
        {
            const std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                return;
            if (!faults.dropped.empty())
            {
                if (bytes.compare(start, faults.dropped.size(), faults.dropped) == 0)
                {
                    bytes.erase(start, end + 1 - start);
                    faults.dropped.clear();
                    return;
                }
            }
            else if (end - start > kFlipped)
            {
                if (faults.cut)
                {
                    bytes.resize(start + (end - start) / 2);
                    closesAfter = true;
                    faults.cut = false;
                }
                else
                {
                    bytes[start + kFlipped] = static_cast<char>(bytes[start + kFlipped] ^ 0x80);
                    faults.flip = false;
                }
                return;
            }
            start = end + 1;
        }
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
            stranger->close(ignored);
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

    void knock(const std::string& line)
    {
        auto stranger = std::make_shared<tcp::socket>(io);
        stranger->connect(host);
        strangers.push_back(stranger);
        asio::write(*stranger, asio::buffer(line));
        listen(stranger);
    }

    asio::io_context io;
    tcp::endpoint host;
    tcp::acceptor acceptor;
    Faults faults;
    std::vector<std::shared_ptr<Pair>> pairs;
    std::vector<std::shared_ptr<tcp::socket>> strangers;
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

    void listen(const std::shared_ptr<tcp::socket>& stranger)
    {
        auto buffer = std::make_shared<std::array<char, 512>>();
        stranger->async_read_some(
            asio::buffer(*buffer),
            [this, stranger, buffer](const asio::error_code& error, std::size_t size)
            {
                if (error)
                    return;
                heard.append(buffer->data(), size);
                listen(stranger);
            });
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

void FaultProxy::cutMidLine()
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

void FaultProxy::dropLine(const std::string& start)
{
    impl->faults.dropped = start;
}

void FaultProxy::slipIn(const std::string& line)
{
    impl->faults.slipped = line;
}

void FaultProxy::knock(const std::string& line)
{
    impl->knock(line);
}

std::string FaultProxy::strangerHeard() const
{
    return impl->heard;
}

int FaultProxy::connections() const
{
    return static_cast<int>(impl->pairs.size());
}
