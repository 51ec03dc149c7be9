// The sealed framing over buffers: every kind of message comes through, in any pieces, and every
// change on the way (a wrong key, a flipped byte in the header, the tag or the body, a cut, two
// messages swapped, one replayed, a length out of bounds) opens nothing from where it is.

#include "net/SealedFrames.hpp"

#include "net/LinkOpening.hpp"
#include "net/MessageReader.hpp"
#include "net/NetPeer.hpp"
#include "net/SessionKey.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr char kCode[] = "KX7M4QR2P";

/// The subkey of `direction` of the match keyed by `code` and a salt of fixed bytes.
Key subkeyOf(const std::string& code, Direction direction = Direction::HostToJoiner)
{
    SessionKey key(code);
    Salt salt{};
    salt.fill(0x5a);
    key.takeSalt(salt);
    while (key.state() == SessionKey::State::Waiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(key.state(), SessionKey::State::Ready);
    return key.subkey(direction);
}

const Key& theKey()
{
    static const Key key = subkeyOf(kCode);
    return key;
}

const UpdateInput kAiming =
    UpdateInput::fromKeys(kUpdateInterval, true, KeyPair::Positive, KeyPair::Neither,
                          KeyPair::Negative, KeyPair::Neither);

/// One of every kind, one sealed message each.
std::vector<Message> everyKind()
{
    return {helloMessage(kProtocolVersion, "1.0.0", 0x1234, 7, "Ann"),
            welcomeMessage(kProtocolVersion, "1.0.0", 0x1234, "eight-ball", 17, "Bo b"),
            refuseMessage("a match is already on"),
            updateMessage(3, kAiming),
            visitMessage(4, 0xfeedface),
            tableMessage(5, "ball 3 0.25 -1.5e-3"),
            rackMessage(6),
            plainMessage(MessageKind::Ready),
            plainMessage(MessageKind::Ping)};
}

/// A stream as its writer makes it: the header, then each of `plains` sealed; `starts` gets
/// where each sealed message starts.
std::string streamOf(const std::vector<std::string>& plains, std::vector<std::size_t>& starts)
{
    FrameSealer sealer(theKey());
    std::string stream = sealer.header();
    for (const std::string& plain : plains)
    {
        starts.push_back(stream.size());
        stream += sealer.seal(plain);
    }
    return stream;
}

struct Opened
{
    std::vector<std::string> plains;
    FrameOpener::Read last = FrameOpener::Read::Nothing;
    std::string error;
};

/// Opens `stream` fed in pieces of `piece` bytes, with `key`, until it has nothing more or
/// refuses.
Opened open(const std::string& stream, std::size_t piece = 4096, const Key& key = theKey())
{
    FrameOpener opener(key);
    Opened opened;
    for (std::size_t at = 0; at < stream.size(); at += piece)
    {
        opener.feed(std::string_view(stream).substr(at, piece));
        std::string plain;
        while ((opened.last = opener.next(plain, opened.error)) == FrameOpener::Read::Opened)
            opened.plains.push_back(plain);
        if (opened.last == FrameOpener::Read::Refused)
            break;
    }
    return opened;
}

std::vector<std::string> linesOf(const std::vector<Message>& messages)
{
    std::vector<std::string> lines;
    for (const Message& message : messages)
        lines.push_back(formatMessage(message));
    return lines;
}
} // namespace

TEST(SealedFrames, EveryKindOfMessageComesThroughWhateverPiecesTheBytesArriveIn)
{
    const std::vector<std::string> lines = linesOf(everyKind());
    std::vector<std::size_t> starts;
    const std::string stream = streamOf(lines, starts);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()})
    {
        const Opened opened = open(stream, piece);
        EXPECT_EQ(opened.last, FrameOpener::Read::Nothing) << opened.error;
        ASSERT_EQ(opened.plains, lines) << "pieces of " << piece;
        MessageReader reader;
        for (const std::string& plain : opened.plains)
            reader.feed(plain);
        for (const Message& sent : everyKind())
        {
            Message read;
            std::string error;
            ASSERT_EQ(reader.next(read, error), MessageReader::Read::Message) << error;
            EXPECT_EQ(read, sent);
        }
    }
    // The sealed stream shows nothing of a line: not even the kinds.
    for (const char* word : {"hello", "welcome", "update", "Ann", "eight-ball"})
        EXPECT_EQ(stream.find(word), std::string::npos) << word;
}

TEST(SealedFrames, AChangeOnTheWayOpensNothingFromWhereItIs)
{
    const std::vector<std::string> plains = {"ping\n", "rack 1\n", "ready\n", "visit 2 x\n"};
    struct Case
    {
        const char* name;
        /// Spoils the stream, given where each message starts.
        std::function<void(std::string&, const std::vector<std::size_t>&)> spoil;
        /// The messages that still open, before it.
        std::size_t opened;
        /// Whether the opener refuses; else it waits for more, as after a cut.
        bool refused;
        const Key* key = &theKey();
    };
    static const Key otherCode = subkeyOf("222222222");
    static const Key otherWay = subkeyOf(kCode, Direction::JoinerToHost);
    const auto flip = [](std::string& stream, std::size_t at)
    { stream[at] = static_cast<char>(stream[at] ^ 0x01); };
    const Case cases[] = {
        {"untouched", [](std::string&, const std::vector<std::size_t>&) {}, 4, false},
        {"a wrong code", [](std::string&, const std::vector<std::size_t>&) {}, 0, true, &otherCode},
        {"the other way's key", [](std::string&, const std::vector<std::size_t>&) {}, 0, true,
         &otherWay},
        {"a flipped byte in the header",
         [&](std::string& s, const std::vector<std::size_t>&) { flip(s, 5); }, 0, true},
        {"a flipped byte in the length",
         [&](std::string& s, const std::vector<std::size_t>& at) { flip(s, at[1] + 3); }, 1, true},
        {"a flipped byte in the body",
         [&](std::string& s, const std::vector<std::size_t>& at)
         { flip(s, at[1] + kFrameLengthBytes + 2); },
         1, true},
        {"a flipped byte in the tag",
         [&](std::string& s, const std::vector<std::size_t>& at) { flip(s, at[2] - 1); }, 1, true},
        {"a length over the bound",
         [](std::string& s, const std::vector<std::size_t>& at) { s[at[2]] = '\x7f'; }, 2, true},
        {"a length under the seal",
         [](std::string& s, const std::vector<std::size_t>& at)
         { s.replace(at[2], kFrameLengthBytes, std::string("\0\0\0\x10", 4)); },
         2, true},
        {"a message cut",
         [](std::string& s, const std::vector<std::size_t>& at) { s.resize(at[3] - 5); }, 2, false},
        {"a message dropped",
         [](std::string& s, const std::vector<std::size_t>& at) { s.erase(at[1], at[2] - at[1]); },
         1, true},
        {"two messages swapped",
         [](std::string& s, const std::vector<std::size_t>& at)
         {
             const std::string second = s.substr(at[1], at[2] - at[1]);
             const std::string third = s.substr(at[2], at[3] - at[2]);
             s.replace(at[1], second.size() + third.size(), third + second);
         },
         1, true},
        {"a message replayed within the stream",
         [](std::string& s, const std::vector<std::size_t>& at)
         { s.insert(at[3], s.substr(at[1], at[2] - at[1])); },
         3, true},
    };
    for (const Case& c : cases)
    {
        std::vector<std::size_t> starts;
        std::string stream = streamOf(plains, starts);
        c.spoil(stream, starts);
        for (const std::size_t piece : {std::size_t{1}, stream.size()})
        {
            const Opened opened = open(stream, piece, *c.key);
            EXPECT_EQ(opened.plains,
                      std::vector<std::string>(plains.begin(), plains.begin() + c.opened))
                << c.name;
            EXPECT_EQ(opened.last,
                      c.refused ? FrameOpener::Read::Refused : FrameOpener::Read::Nothing)
                << c.name;
            if (c.refused)
            {
                EXPECT_EQ(opened.error.find('\n'), std::string::npos) << c.name;
                EXPECT_NE(opened.error.find("a sealed message from the other side"),
                          std::string::npos)
                    << c.name << ": " << opened.error;
            }
        }
    }
}

TEST(SealedFrames, TheEmptyAndTheLongestMessageComeThroughAndLinesGoInAsFewAsHoldThem)
{
    const std::string longest =
        formatMessage(tableMessage(1, std::string(kLongestMessage - 9, 't')));
    ASSERT_EQ(longest.size(), kLongestSealed);
    std::vector<std::size_t> starts;
    const std::string stream = streamOf({"", longest}, starts);
    EXPECT_EQ(stream.size() - starts[1], kFrameLengthBytes + kSealBytes + kLongestSealed);
    const Opened opened = open(stream);
    EXPECT_EQ(opened.plains, (std::vector<std::string>{"", longest}));

    // A pass's lines: as many whole lines as fit in each message.
    FrameSealer sealer(theKey());
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += longest;
    lines += "ping\n";
    const std::string sealed = sealer.header() + sealer.sealLines(lines);
    const Opened batch = open(sealed);
    EXPECT_EQ(batch.plains, (std::vector<std::string>{longest, longest, longest, "ping\n"}));
    EXPECT_EQ(sealer.sealLines(""), "");
}

TEST(LinkOpening, ReadsOursAndAnOlderGamesHelloForItsProtocol)
{
    const Fresh fresh = newFresh();
    std::uint32_t protocol = 0;
    Fresh read{};
    std::string line = joinerOpening(kProtocolVersion, fresh);
    line.pop_back();
    EXPECT_EQ(readJoinerOpening(line, kProtocolVersion, protocol, read), "");
    EXPECT_EQ(protocol, kProtocolVersion);
    EXPECT_EQ(read, fresh);
    // A game of the first protocol says hello with its code in the clear: only its protocol is
    // read, for the refusal.
    EXPECT_EQ(readJoinerOpening("hello 1 1.0.0 5eed5eed5eed5eed KX7M4QR2P 0 Ann", kProtocolVersion,
                                protocol, read),
              "");
    EXPECT_EQ(protocol, 1u);
    for (const char* wrong : {"", "hello", "hello x", "salt 2 00", "hello 2 abc"})
        EXPECT_NE(readJoinerOpening(wrong, kProtocolVersion, protocol, read), "") << wrong;

    const Salt salt = newSalt();
    line = hostOpening(kProtocolVersion, salt, fresh);
    line.pop_back();
    Salt saltRead{};
    EXPECT_EQ(readHostOpening(line, kProtocolVersion, saltRead, read), "");
    EXPECT_EQ(saltRead, salt);
    EXPECT_NE(readHostOpening(line, kProtocolVersion + 1, saltRead, read), "");
}

TEST(SessionKey, IsTheCodesAndTheSaltsOnlyOneAMatchAndEachDirectionHasItsOwn)
{
    Salt other{};
    other.fill(0x11);
    const Key hostToJoiner = subkeyOf(kCode, Direction::HostToJoiner);
    EXPECT_EQ(subkeyOf(kCode, Direction::HostToJoiner), hostToJoiner) << "made again alike";
    EXPECT_NE(subkeyOf(kCode, Direction::JoinerToHost), hostToJoiner);
    EXPECT_NE(subkeyOf("222222222", Direction::HostToJoiner), hostToJoiner);

    // The joiner takes the host's salt once; a connection with another is another match's.
    SessionKey key(kCode);
    Salt salt{};
    salt.fill(0x5a);
    EXPECT_TRUE(key.takeSalt(salt));
    EXPECT_TRUE(key.takeSalt(salt));
    EXPECT_FALSE(key.takeSalt(other));
    while (key.state() == SessionKey::State::Waiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(key.state(), SessionKey::State::Ready);
    EXPECT_EQ(key.subkey(Direction::HostToJoiner), hostToJoiner);
    // Once forgotten, no link can be sealed with it.
    key.forget();
    EXPECT_EQ(key.state(), SessionKey::State::Failed);

    // The host draws a salt of its own each match.
    SessionKey first(kCode);
    SessionKey second(kCode);
    first.drawSalt();
    second.drawSalt();
    ASSERT_TRUE(first.salt() && second.salt());
    EXPECT_NE(*first.salt(), *second.salt());
}
