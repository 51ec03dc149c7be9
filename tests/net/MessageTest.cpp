/*
 * Checks the text form of the match's messages, first one line at a time and then as a stream of
 * bytes. parseMessage and formatMessage are run on tables of lines, each with the message it
 * stands for or a piece of the error it must give. MessageReader is then fed the same kind of
 * lines in pieces and asked for messages until it has no whole line left. Both ways of reading
 * report a refusal as text and leave the caller's message as it was, and a reader that has refused
 * once stays refused.
 */
#include "net/Message.hpp"

#include "game/UpdateText.hpp"
#include "net/MessageReader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

/// Messages show as their lines in failures.
void PrintTo(const Message& message, std::ostream* out)
{
    *out << formatMessage(message);
}

namespace
{
// An update of the usual length with no key held, which is written as '0.0166666675 0 0 0 0 0'
// after its index.
const UpdateInput kStill = UpdateInput::fromKeys(
    kUpdateInterval, false, KeyPair::Neither, KeyPair::Neither, KeyPair::Neither, KeyPair::Neither);

/// Printable ASCII of `length` characters, spaces inside, as a saved table might be.
std::string tableText(std::size_t length)
{
    // Holds runs of spaces, signs and braces, so a parser that split the text at spaces or trimmed
    // it would not give it back the same.
    const std::string pattern = "ball 3 0.25 -1.5e-3 {x}  ~|";
    std::string text;
    while (text.size() < length)
        text += pattern;
    // Whole patterns are added until there is enough, then cut to the exact length, which the
    // tests at the limits depend on.
    text.resize(length);
    // The cut may fall on a space, so the last character is replaced by a visible one. This needs
    // a length of at least 1, as an empty string has no last character.
    text.back() = '.';
    return text;
}

bool isOnePrintableLine(const std::string& text)
{
    // all_of is true for an empty text, hence the separate check. A newline lies below the range,
    // and a byte of 0x80 or more falls outside it whether char is signed or not.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

/// Everything `reader` gives until it has nothing more, as the session reads after each feed.
void readAll(MessageReader& reader, std::vector<Message>& messages, std::string& error)
{
    // Ends both when the reader needs more bytes and when it refuses; only the error tells the
    // caller which. Messages are added to those already there, so one list can collect the results
    // of many feeds.
    for (;;)
    {
        Message message;
        const MessageReader::Read read = reader.next(message, error);
        if (read != MessageReader::Read::Message)
            return;
        messages.push_back(message);
    }
}
} // namespace

namespace
{
/// An update that turns the aim by `aimDelta` and does nothing else.
UpdateInput fineAim(float aimDelta)
{
    // In the cases below a key turns the aim by 0.025 either way. Setting the field directly gives
    // the other angles, such as 0.0025 or the largest one allowed.
    UpdateInput update;
    update.seconds = kUpdateInterval;
    update.aimDelta = aimDelta;
    return update;
}
} // namespace

TEST(Message, ReadsEveryKindAndWritesItBackAsTheSameLine)
{
    // Each line is both read and written, so it has to be in the exact form that formatMessage
    // gives. An update's length has up to nine significant digits, enough for a float to read back
    // unchanged. Several cases sit on a limit: 9 digits of protocol, 15 of index or count, a
    // version of 32 characters and a name of 16. The code is checked only for its shape, so
    // '000000000' passes here although newJoinCode never draws a 0.
    const struct
    {
        std::string line;
        Message message;
    } cases[] = {
        {"hello 0 1 0000000000000000 000000000 0 A", helloMessage(0, "1", 0, "000000000", 0, "A")},
        {"hello 999999999 1.0.0+deb12u1~rc-2.abcdefghijklm ffffffffffffffff ZZZZZZZZZ "
         "999999999999999 Player one ~ #1!",
         helloMessage(999999999, "1.0.0+deb12u1~rc-2.abcdefghijklm", ~std::uint64_t(0), "ZZZZZZZZZ",
                      999999999999999, "Player one ~ #1!")},
        {"welcome 1 1.0.0 0123456789abcdef race 0 Host",
         welcomeMessage(1, "1.0.0", 0x0123456789abcdef, "race", 0, "Host")},
        {"welcome 42 1.0.0 fedcba9876543210 eight-ball 999999999999999 \"Bob\"",
         welcomeMessage(42, "1.0.0", 0xfedcba9876543210, "eight-ball", 999999999999999, "\"Bob\"")},
        {"refuse the code is wrong", refuseMessage("the code is wrong")},
        {"refuse  starts with a space ", refuseMessage(" starts with a space ")},
        {"refuse " + std::string(kLongestRefusal, '~'),
         refuseMessage(std::string(kLongestRefusal, '~'))},
        {"update 0 0.0166666675 0 0 0 0 0", updateMessage(0, kStill)},
        {"update 999999999999999 86400 1 -1 1 -5 -0.025",
         updateMessage(999999999999999,
                       UpdateInput::fromKeys(86400.0f, true, KeyPair::Negative, KeyPair::Positive,
                                             KeyPair::Negative, KeyPair::Negative))},
        {"update 7 0.00100000005 0 0 1 5 0.025",
         updateMessage(7, UpdateInput::fromKeys(0.001f, false, KeyPair::Neither, KeyPair::Positive,
                                                KeyPair::Positive, KeyPair::Positive))},
        {"update 8 0.0166666675 0 0 0 0 0.0025", updateMessage(8, fineAim(0.0025f))},
        {"update 9 0.0166666675 0 0 0 0 -3.1415927", updateMessage(9, fineAim(-kLargestAimDelta))},
        {"visit 12 00000000000000ff", visitMessage(12, 0xff)},
        {"visit 0 8000000000000000", visitMessage(0, std::uint64_t(1) << 63)},
        {"table 3 x", tableMessage(3, "x")},
        {"table 999999999999999 " + tableText(kLongestTableMessageText),
         tableMessage(999999999999999, tableText(kLongestTableMessageText))},
        {"rack 0", rackMessage(0)},
        {"rack 120", rackMessage(120)},
        {"ready", plainMessage(MessageKind::Ready)},
        {"ping", plainMessage(MessageKind::Ping)},
    };
    for (const auto& c : cases)
    {
        // A table line can be very long, so only its start is shown in a failure.
        SCOPED_TRACE(c.line.substr(0, 80));
        Message read;
        ASSERT_EQ(parseMessage(c.line, read), "");
        EXPECT_EQ(read, c.message);
        // parseMessage takes the line without its newline, while formatMessage adds one, so that
        // its results can be joined into a stream.
        EXPECT_EQ(formatMessage(c.message), c.line + "\n");
    }
}

TEST(Message, RefusesAMalformedLineNamingWhatIsWrongInOnePrintableLine)
{
    // Valid up to and including the code and the space after it, so the cases that build on it
    // fail at the count or at the name.
    const std::string hello = "hello 1 1.0.0 0123456789abcdef KX7M4QR2P ";
    const struct
    {
        // A std::string and not a plain pointer, because one line contains a zero byte and needs
        // its length given. The literals with \xe4 and \xe6 are split in two because a hex escape
        // swallows every hex digit that follows: the 'da' of 'date' would become part of the
        // character.
        std::string line;
        /// A piece of the error.
        std::string error;
    } cases[] = {
        {"", "the line is empty"},
        {std::string(kLongestMessage, 'p'),
         "the line is " + std::to_string(kLongestMessage) + " bytes long"},
        {"ping\r", "byte 5 of the line is not printable ASCII: \"\\x0d\""},
        {std::string("rack 1\0", 7), "byte 7 of the line is not printable ASCII: \"\\x00\""},
        {"rack \xc3\xa9", "byte 6 of the line is not printable ASCII: \"\\xc3\""},
        {"up\xe4"
         "date 301 0.0166666675 0 0 0 0 0",
         "byte 3 of the line is not printable ASCII: \"\\xe4\" after \"up\""},
        {"update 301 0.01666\xe6"
         "6675 0 0 0 0 0",
         "byte 19 of the line is not printable ASCII: \"\\xe6\" after \"update 301 0.016\""},
        {"rack \x7f", "byte 6 of the line is not printable ASCII: \"\\x7f\""},
        {"updat 3 0.02 0 0 0 0 0", "unknown kind \"updat\""},
        {"PING", "unknown kind \"PING\""},
        {" ping", "unknown kind \"\""},
        {"ping ", "ping: unexpected text after the kind: \" \""},
        {"ready now", "ready: unexpected text after the kind: \" now\""},
        {"hello", "hello: the protocol is missing"},
        {"hello 01 1.0.0 0123456789abcdef KX7M4QR2P 0 Ann",
         "hello: the protocol must be a decimal number of at most 9 digits, with no sign or "
         "leading zero, found \"01\""},
        {"hello 1000000000 1.0.0 0123456789abcdef KX7M4QR2P 0 Ann", "found \"1000000000\""},
        {"hello -1 1.0.0 0123456789abcdef KX7M4QR2P 0 Ann", "the protocol must be"},
        {"hello 1  1.0.0 0123456789abcdef KX7M4QR2P 0 Ann",
         "hello: the version is empty: fields are separated by single spaces"},
        {"hello 1 1.0.0+" + std::string(28, 'a') + " 0123456789abcdef KX7M4QR2P 0 Ann",
         "hello: the version must be 1 to 32 characters"},
        {"hello 1 1.0/0 0123456789abcdef KX7M4QR2P 0 Ann", "found \"1.0/0\""},
        {"hello 1 1.0.0 0123456789ABCDEF KX7M4QR2P 0 Ann",
         "hello: the fingerprint must be 16 lowercase hexadecimal digits, found "
         "\"0123456789ABCDEF\""},
        {"hello 1 1.0.0 123456789abcdef KX7M4QR2P 0 Ann", "the fingerprint must be"},
        {"hello 1 1.0.0 0123456789abcdef0 KX7M4QR2P 0 Ann", "the fingerprint must be"},
        {"hello 1 1.0.0 0123456789abcdef KX7-M4Q-R2P 0 Ann",
         "hello: the code must be 9 characters of 0-9 and A-Z, found \"KX7-M4Q-R2P\""},
        {"hello 1 1.0.0 0123456789abcdef kx7m4qr2p 0 Ann", "the code must be"},
        {"hello 1 1.0.0 0123456789abcdef KX7M4QR2 0 Ann", "the code must be"},
        {hello + "007 Ann", "hello: the count of events held must be a decimal number"},
        {hello + "1000000000000000 Ann", "at most 15 digits"},
        {hello + "0", "hello: the name is missing"},
        {hello + "0 ", "hello: the name is empty"},
        {hello + "0 Bob ",
         "hello: the name must be 1 to 16 printable characters with no space at either end, "
         "found \"Bob \""},
        {hello + "0 Seventeen chars!!", "the name must be"},
        {"welcome 1 1.0.0 0123456789abcdef snooker 0 Host",
         "welcome: the rules must be 'race' or 'eight-ball', found \"snooker\""},
        {"welcome 1 1.0.0 0123456789abcdef Race 0 Host", "the rules must be"},
        {"welcome 1 1.0.0 0123456789abcdef race Host", "welcome: the name is missing"},
        {"welcome 1 1.0.0 0123456789abcdef race -3 Host",
         "welcome: the count of events held must be a decimal number"},
        {"refuse", "refuse: the text is missing"},
        {"refuse ", "refuse: the text is empty"},
        {"refuse " + std::string(kLongestRefusal + 1, 'r'),
         "refuse: the text must be at most 200 characters, found 201"},
        {"update 3", "update: the update is missing"},
        {"update 3 0.02 0 0 0 0",
         "update: the update after the index: expected 6 fields separated by single spaces, "
         "found 5"},
        {"update 3 0.02 0 2 0 0 0", "move x must be -1, 0 or 1, found 2"},
        {"update 3 0.0005 0 0 0 0 0", "the length must be at least 0.001 s"},
        {"update 3 0.02 0 0 0 0 3.2", "the aim delta must be a finite angle from -3.1415927"},
        {"update 3 0.02 0 0 0 0 nan", "the aim delta must be a finite angle"},
        {"update 3 0.02 0 0 0 0.5 0.001", "rotation must be -5, 0 or 5, found 0.5"},
        {"update 1e3 0.02 0 0 0 0 0", "update: the index must be a decimal number"},
        {"update 1000000000000000 0.02 0 0 0 0 0", "found \"1000000000000000\""},
        {"visit 3", "visit: the hash is missing"},
        {"visit 3 ff", "visit: the hash must be 16 lowercase hexadecimal digits, found \"ff\""},
        {"visit 3 00000000000000ff 1", "visit: unexpected text after the hash: \" 1\""},
        {"visit 3  00000000000000ff", "the hash is empty: fields are separated by single spaces"},
        {"table 3", "table: the text is missing"},
        {"table 3 " + tableText(kLongestTableMessageText + 1),
         "table: the text must be at most " + std::to_string(kLongestTableMessageText) +
             " characters, found " + std::to_string(kLongestTableMessageText + 1)},
        {"rack", "rack: the index is missing"},
        {"rack -1", "rack: the index must be"},
        {"rack 1 2", "rack: unexpected text after the index: \" 2\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line.substr(0, 80));
        // Starts as a valid message that none of the lines describes, so a field stored before the
        // error was found would show in the last check.
        Message message = rackMessage(5);
        const std::string error = parseMessage(c.line, message);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Some lines hold control characters or bytes beyond ASCII. The error has to quote them
        // escaped, as in '\x0d', to stay printable when it is shown or logged.
        EXPECT_TRUE(isOnePrintableLine(error)) << error;
        EXPECT_LT(error.size(), 200u) << "an error repeats only a short piece of the line";
        EXPECT_EQ(message, rackMessage(5)) << "a refused line changes nothing";
    }
}

TEST(MessageReader, GivesTheSameMessagesWhateverPiecesTheBytesArriveIn)
{
    // The table message has the longest text allowed and is followed by very short ones, so a
    // single piece may hold part of a line or several lines at once.
    const std::vector<Message> sent = {
        helloMessage(3, "1.0.0", 0x1234, "KX7M4QR2P", 0, "Ann"),
        welcomeMessage(3, "1.0.0", 0x1234, "eight-ball", 17, "Bo b"),
        updateMessage(0, kStill),
        tableMessage(1, tableText(kLongestTableMessageText)),
        visitMessage(1, 0xfeedface),
        plainMessage(MessageKind::Ping),
        rackMessage(2),
        plainMessage(MessageKind::Ready),
        refuseMessage("bye"),
    };
    std::string stream;
    for (const Message& message : sent)
        stream += formatMessage(message);

    // The whole stream at once gives many messages from one feed, and pieces of 1 leave each line
    // unfinished until its newline comes. The other sizes cut lines at places that shift along the
    // stream.
    for (const std::size_t piece :
         {stream.size(), std::size_t(1), std::size_t(7), std::size_t(4096), kLongestMessage - 1})
    {
        SCOPED_TRACE(piece);
        // A new reader for each size, since a reader keeps the bytes of an unfinished line from
        // one feed to the next.
        MessageReader reader;
        std::vector<Message> received;
        std::string error;
        for (std::size_t at = 0; at < stream.size(); at += piece)
        {
            // The last piece may be shorter: substr stops at the end of the stream, and the loop's
            // condition keeps its start inside.
            reader.feed(std::string_view(stream).substr(at, piece));
            readAll(reader, received, error);
        }
        EXPECT_EQ(received, sent);
        EXPECT_EQ(error, "");
    }
}

TEST(MessageReader, RefusesALineOverTheBoundAsSoonAsItsBytesAreIn)
{
    MessageReader reader;
    std::vector<Message> received;
    std::string error;
    // The longest line allowed has kLongestMessage - 1 bytes before its newline.
    reader.feed("ping\n" + std::string(kLongestMessage - 1, 'x'));
    // The ping is given, but the unfinished line gives neither a message nor an error, since the
    // next byte could still be its newline.
    readAll(reader, received, error);
    EXPECT_EQ(received, std::vector<Message>{plainMessage(MessageKind::Ping)});
    EXPECT_EQ(error, "");

    // Now kLongestMessage bytes are waiting without a newline, so the line cannot fit whatever
    // follows. The reader must refuse at once instead of storing more and waiting for an end that
    // may never come.
    reader.feed("x");
    Message message;
    ASSERT_EQ(reader.next(message, error), MessageReader::Read::Refused);
    // Only the first 40 characters of the line are quoted, which keeps the error short however
    // much was sent.
    EXPECT_EQ(error, "bad message from the other side: no end of line within " +
                         std::to_string(kLongestMessage) + " bytes: \"" + std::string(40, 'x') +
                         "...\"");

    // A line that just fits reaches the parser whole, which judges what it holds.
    MessageReader fits;
    // 'table 1 ' is 8 characters and the newline is 1, so a text of kLongestMessage - 9 makes a
    // line of exactly kLongestMessage bytes. It passes the reader's bound, and the error comes
    // from the parser's own, lower limit on the text.
    fits.feed("table 1 " + tableText(kLongestMessage - 9) + "\n");
    ASSERT_EQ(fits.next(message, error), MessageReader::Read::Refused);
    EXPECT_EQ(error, "bad message from the other side: table: the text must be at most " +
                         std::to_string(kLongestTableMessageText) + " characters, found " +
                         std::to_string(kLongestMessage - 9));
}

TEST(MessageReader, ReadsNothingMoreOnceItHasRefused)
{
    MessageReader reader;
    // All three lines arrive in one feed, so the valid 'ready' is already in the reader when 'rack
    // x' is refused. It must not be given afterwards.
    reader.feed("ping\nrack x\nready\n");
    Message message;
    std::string error;
    ASSERT_EQ(reader.next(message, error), MessageReader::Read::Message);
    ASSERT_EQ(reader.next(message, error), MessageReader::Read::Refused);
    // Copied because the loop below clears error before each call.
    const std::string refusal = error;
    // The reader puts 'bad message from the other side: ' before the parser's error, so the user
    // can tell whose message was at fault.
    EXPECT_EQ(refusal, "bad message from the other side: rack: the index must be a decimal number "
                       "of at most 15 digits, with no sign or leading zero, found \"x\"");

    // A good line that comes after the refusal does not revive the reader.
    reader.feed("ping\n");
    for (int i = 0; i < 3; ++i)
    {
        // Cleared so that each call has to give the refusal again; text left from the call before
        // would otherwise pass the check.
        error.clear();
        EXPECT_EQ(reader.next(message, error), MessageReader::Read::Refused);
        EXPECT_EQ(error, refusal);
    }
    EXPECT_EQ(message, plainMessage(MessageKind::Ping)) << "a refusal leaves the message alone";
}
