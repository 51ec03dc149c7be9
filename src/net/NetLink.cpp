/*
 * Takes one connection from its clear opening line to sealed messages. Bytes read go through
 * arrived() to the opening line and then to the opener, whose plain text the reader splits into
 * messages for the inbox. Outgoing messages collect as plain lines in `gathered`, become bytes in
 * `ready`, and move to `writing` for the one write allowed at a time. advance() joins the two
 * ways: it does nothing until the other side's opening has been read and the key is ready, then
 * builds sealer and opener and sends the first sealed message. After close() nothing more is read
 * or written, but messages already in the inbox can still be taken.
 */
#include "net/NetLink.hpp"

#include "net/LinkOpening.hpp"
#include "net/NetPeer.hpp"
#include "net/SealedFrames.hpp"
#include "net/SecondsSince.hpp"

#include <sodium.h>
#include <utility>

namespace
{
/// What every refusal of a message read from a connection starts with.
constexpr char kBadMessage[] = "bad message from the other side: ";
/// The most bytes kept that arrived before the key was ready: the other side's first sealed
/// message, which its opening brings along, and a little more.
constexpr std::size_t kMostEarlyBytes = kLongestSealed + kSealBytes + kStreamHeaderBytes + 64;
} // namespace

NetLink::NetLink(asio::ip::tcp::socket socket, NetTraffic& traffic, std::shared_ptr<SessionKey> key,
                 bool hosting)
    : socket(std::move(socket)), traffic(traffic), key(std::move(key)), hosting(hosting),
      ours(newFresh())
{
    // Updates are small and each is wanted at once: waiting to fill a packet would hold each
    // back by up to a round trip. Should the system refuse, the link still works, only slower.
    asio::error_code ignored;
    this->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
}

NetLink::~NetLink()
{
    // sodium_memzero is not optimised away, as a plain memset of a dying object could be.
    sodium_memzero(ours.data(), ours.size());
    sodium_memzero(theirs.data(), theirs.size());
}

// Not part of the constructor, because readMore() and writeNext() call shared_from_this(), which
// needs a shared_ptr that already owns the link.
void NetLink::startReading()
{
    // The host sends nothing yet: its opening carries the key's salt, and advance() writes it once
    // the key is ready.
    if (!hosting)
    {
        ready += joinerOpening(kProtocolVersion, ours);
        writeNext();
    }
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
    advance();
    writeNext();
}

std::optional<Message> NetLink::take()
{
    // Polling the key here matters even when nothing new arrives: advance() may open the early
    // bytes and so fill the inbox.
    advance();
    if (inbox.empty())
        return std::nullopt;
    Message message = std::move(inbox.front());
    inbox.pop_front();
    return message;
}

void NetLink::close(const std::string& reason)
{
    // The first reason stands: a failing connection can end both the read and the write, and each
    // would report it.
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
    // The handler's copy of `self` keeps the link, and with it `buffer`, alive until the read has
    // ended, even if the owner lets go first.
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
    arrived(std::string_view(buffer.data(), size));
    if (!closed)
        readMore();
}

void NetLink::arrived(std::string_view bytes)
{
    if (stage == Stage::Opening)
    {
        const std::size_t newline = bytes.find('\n');
        // Without a newline, find() gives npos, the largest size, so the whole chunk is taken.
        // With "abc\nXY" three bytes are taken, and removing four leaves "XY" for the sealed part.
        const std::size_t taken = std::min(newline, bytes.size());
        if (openingLine.size() + taken >= kLongestOpening)
        {
            close(kBadMessage + std::string("no end of its first line within ") +
                  std::to_string(kLongestOpening) + " bytes");
            return;
        }
        openingLine.append(bytes.substr(0, taken));
        if (newline == std::string_view::npos)
            return;
        bytes.remove_prefix(newline + 1);
        readOpening(openingLine);
        if (closed)
            return;
    }
    if (stage == Stage::Plain || bytes.empty())
        return;
    // Still waiting for the key: the bytes are held in order until advance() feeds them to the new
    // opener.
    if (!opener)
    {
        if (early.size() + bytes.size() > kMostEarlyBytes)
            close(kBadMessage + std::string("too much before its key"));
        else
            early.append(bytes);
        return;
    }
    opener->feed(bytes);
    readOpened();
}

void NetLink::readOpening(std::string_view line)
{
    if (hosting)
    {
        std::uint32_t protocol = 0;
        const std::string wrong = readJoinerOpening(line, kProtocolVersion, protocol, theirs);
        if (!wrong.empty())
        {
            close(wrong);
            return;
        }
        if (protocol != kProtocolVersion)
        {
            // A game of another protocol: its hello goes to the handshake, which refuses it in
            // the clear, naming both versions.
            Message hello = plainMessage(MessageKind::Hello);
            hello.protocol = protocol;
            inbox.push_back(std::move(hello));
            stage = Stage::Plain;
            return;
        }
    }
    else
    {
        Message refusal;
        // Only a refusal is accepted in the clear; any other line must read as the host's opening.
        if (line.substr(0, 7) == "refuse " && parseMessage(line, refusal).empty())
        {
            // The host of another protocol refuses in the clear, before any salt.
            inbox.push_back(std::move(refusal));
            stage = Stage::Plain;
            return;
        }
        Salt salt{};
        const std::string wrong = readHostOpening(line, kProtocolVersion, salt, theirs);
        if (!wrong.empty())
        {
            close(wrong);
            return;
        }
        if (!key->takeSalt(salt))
        {
            close("the host's salt is not this match's: it hosts another match");
            return;
        }
    }
    stage = Stage::Keying;
    // A key that is ready already, as on a later connection of the same match, is used without
    // waiting for the owner's next poll.
    advance();
}

void NetLink::advance()
{
    if (closed || stage != Stage::Keying)
        return;
    const SessionKey::State state = key->state();
    if (state == SessionKey::State::Waiting)
        return;
    if (state == SessionKey::State::Failed)
    {
        close("the match's key could not be made");
        return;
    }
    // The two sides mirror each other: the way the host seals is the way the joiner opens.
    Key sealing = key->subkey(hosting ? Direction::HostToJoiner : Direction::JoinerToHost);
    Key opening = key->subkey(hosting ? Direction::JoinerToHost : Direction::HostToJoiner);
    sealer = std::make_unique<FrameSealer>(sealing);
    opener = std::make_unique<FrameOpener>(opening);
    sodium_memzero(sealing.data(), sealing.size());
    sodium_memzero(opening.data(), opening.size());
    stage = Stage::Sealed;
    // The order in `ready` is fixed: the host's clear line, then the stream header, then the first
    // sealed message.
    if (hosting)
        ready += hostOpening(kProtocolVersion, *key->salt(), ours);
    // This side's first sealed message answers the other side's fresh value, with what was
    // gathered meanwhile (the joiner's hello).
    ready += sealer->header();
    ready += sealer->sealLines(freshLine(theirs) + gathered);
    // These lines have just been sealed; left here, writeNext() would send them a second time.
    gathered.clear();
    writeNext();
    if (!early.empty())
    {
        opener->feed(early);
        // Swapping with a temporary gives the memory back too, where clear() may keep it.
        std::string().swap(early);
        readOpened();
    }
}

// Works in two passes: everything that opens is fed to the reader, then the reader is emptied into
// the inbox. A refusal in the first pass returns before the second, so text fed in that call
// yields no messages.
void NetLink::readOpened()
{
    for (;;)
    {
        std::string plain;
        std::string wrong;
        const FrameOpener::Read read = opener->next(plain, wrong);
        if (read == FrameOpener::Read::Nothing)
            break;
        if (read == FrameOpener::Read::Refused)
        {
            // Only a failure on the very first message points to another key; a later one closes
            // the link with the fault left at Fine.
            if (opener->opened() == 0)
                openingFault = Opening::WrongKey;
            close(wrong);
            return;
        }
        if (opener->opened() == 1)
        {
            const std::string expected = freshLine(ours);
            // A message shorter than the expected line compares unequal too, so it is refused as
            // well.
            if (plain.compare(0, expected.size(), expected) != 0)
            {
                openingFault = Opening::Replayed;
                close("the other side's first sealed message answers another connection: "
                      "a connection replayed");
                return;
            }
            plain.erase(0, expected.size());
        }
        reader.feed(plain);
    }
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
}

void NetLink::writeNext()
{
    // A non-empty `writing` marks a write under way; its bytes must stay untouched until
    // onWritten().
    if (closed || !writing.empty())
        return;
    // Sealing waits until a write can start, so three messages flushed during one write leave as a
    // single sealed message. Before the key is ready, the lines just stay in `gathered`.
    if (!gathered.empty() && stage == Stage::Sealed)
    {
        ready += sealer->sealLines(gathered);
        gathered.clear();
    }
    else if (!gathered.empty() && stage == Stage::Plain)
    {
        ready += gathered;
        gathered.clear();
    }
    if (ready.empty())
        return;
    writing.swap(ready);
    auto self = shared_from_this();
    asio::async_write(socket, asio::buffer(writing),
                      [self](const asio::error_code& error, std::size_t size)
                      { self->onWritten(error, size); });
}

void NetLink::onWritten(const asio::error_code& error, std::size_t size)
{
    // Counted before the checks, so that bytes sent by a write that failed or was cut off by
    // close() are included.
    traffic.sent += size;
    ++traffic.writes;
    if (closed)
        return;
    if (error)
    {
        close("the connection failed: " + error.message());
        return;
    }
    // Must come before writeNext(), which would otherwise take the finished write for one still
    // running and return.
    writing.clear();
    // What was gathered while this write was under way goes out in one.
    writeNext();
}
