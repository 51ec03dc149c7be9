#include "FuzzCheck.hpp"
#include "net/Message.hpp"
#include "net/MessageReader.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Any bytes from the other side, arriving in any pieces: the reader gives the same messages and
// the same refusal however the bytes are cut. Every message it accepts is written as one line
// that reads back as the same message (and, but for an update's numbers, is the very line that
// came in); every refusal is one safe line, and it stays refused.
//
// The input is: one byte R, one byte N, N bytes of piece lengths, then the bytes that arrive.
// When R is 0xe0 or more, the (R - 0xdf)-th of those bytes stands kStretch times in a row, so
// that a short input can make a line as long as a table's or longer than the bound; other values
// of R, most of them, keep runs fast. A length byte below 0x80 is that many bytes, one above it
// (byte - 0x80) * 512; the lengths are used in turn, again and again, and without them the bytes
// arrive in one piece.

namespace
{
constexpr char kRefusalStart[] = "bad message from the other side: ";
/// How many times the byte that R names stands: a little less than the longest table's text.
constexpr std::size_t kStretch = 64000;
/// The least R that asks for a stretch.
constexpr std::uint8_t kStretchMark = 0xe0;
/// About the most pieces the bytes are cut into.
constexpr std::size_t kMostPieces = 2048;

struct Outcome
{
    std::vector<Message> messages;
    std::string refusal;
};

/// Reads everything `reader` has, checking that a refusal stays.
void readAll(MessageReader& reader, Outcome& outcome)
{
    for (;;)
    {
        Message message;
        std::string error;
        const MessageReader::Read read = reader.next(message, error);
        if (read == MessageReader::Read::Nothing)
        {
            require(outcome.refusal.empty(), "a reader that refused stays refused");
            return;
        }
        if (read == MessageReader::Read::Message)
        {
            require(outcome.refusal.empty(), "a reader that refused reads nothing more");
            outcome.messages.push_back(message);
            continue;
        }
        if (outcome.refusal.empty())
            outcome.refusal = error;
        require(error == outcome.refusal, "a refusal says the same every time");
        return;
    }
}

/// `message`, accepted from `line`, written and read again.
void checkRoundTrip(const Message& message, std::string_view line)
{
    const std::string written = formatMessage(message);
    require(written.size() <= kLongestMessage, "a written message fits the bound");
    require(written.find('\n') == written.size() - 1, "a written message is one line");
    Message back;
    require(parseMessage(std::string_view(written).substr(0, written.size() - 1), back).empty(),
            "a written message reads back");
    require(back == message, "a written message reads back as the same message");
    require(formatMessage(back) == written, "a message read back writes the same line");
    if (message.kind == MessageKind::Update)
    {
        // The controls may be written another way (0.5 or 5e-1); the kind and index may not.
        const std::string_view start =
            std::string_view(written).substr(0, written.find(' ', sizeof "update") + 1);
        require(line.substr(0, start.size()) == start, "an update's index is written as it came");
    }
    else
    {
        require(written.substr(0, written.size() - 1) == line,
                "a message is written as the very line it came in");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t stretchAt = data[0] >= kStretchMark ? data[0] - kStretchMark + 1 : 0;
    const std::size_t cutCount = std::min<std::size_t>(data[1], size - 2);
    const std::uint8_t* cuts = data + 2;
    std::string stream(reinterpret_cast<const char*>(cuts + cutCount), size - 2 - cutCount);
    if (stretchAt > 0 && stretchAt <= stream.size())
        stream.insert(stretchAt - 1, kStretch - 1, stream[stretchAt - 1]);

    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < cutCount; ++i)
        lengths.push_back(cuts[i] < 0x80 ? cuts[i] : std::size_t(cuts[i] - 0x80) << 9);
    if (std::all_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n == 0; }))
        lengths = {stream.size()};

    // The bytes in pieces, every message read after each piece as the session does. A long
    // stretch comes in no more than about kMostPieces pieces, to keep runs fast.
    const std::size_t shortest = stream.size() / kMostPieces;
    MessageReader pieced;
    Outcome outcome;
    std::size_t at = 0;
    std::size_t turn = 0;
    do
    {
        const std::size_t length = std::max(lengths[turn++ % lengths.size()], shortest);
        pieced.feed(std::string_view(stream).substr(at, length));
        readAll(pieced, outcome);
        at += std::min(length, stream.size() - at);
    } while (at < stream.size());
    // The same bytes in one piece.
    MessageReader whole;
    whole.feed(stream);
    Outcome reference;
    readAll(whole, reference);
    require(outcome.messages == reference.messages, "the pieces do not change the messages");
    require(outcome.refusal == reference.refusal, "the pieces do not change the refusal");

    // The lines one by one, as the reader must take them: each line that parses is the next
    // message, and the first that does not, or that has no newline within the bound, is refused.
    std::size_t lineStart = 0;
    std::size_t count = 0;
    for (;;)
    {
        const std::size_t newline = stream.find('\n', lineStart);
        const std::string_view line = std::string_view(stream).substr(
            lineStart, newline == std::string::npos ? newline : newline - lineStart);
        if (line.size() >= kLongestMessage)
        {
            require(outcome.refusal.rfind(kRefusalStart + std::string("no end of line"), 0) == 0,
                    "a line over the bound is refused for its length");
            break;
        }
        if (newline == std::string::npos)
        {
            require(outcome.refusal.empty(), "an unfinished line within the bound waits");
            break;
        }
        Message message;
        const std::string wrong = parseMessage(line, message);
        if (!wrong.empty())
        {
            require(outcome.refusal == kRefusalStart + wrong,
                    "a line that does not parse is refused");
            break;
        }
        require(count < outcome.messages.size() && outcome.messages[count] == message,
                "each line that parses is the next message");
        checkRoundTrip(message, line);
        ++count;
        lineStart = newline + 1;
    }
    require(count == outcome.messages.size(), "every message comes from a line");

    if (!outcome.refusal.empty())
    {
        require(isSafeLine(outcome.refusal), "a refusal is one safe line");
        require(outcome.refusal.size() < 400, "a refusal repeats only a short piece");
        pieced.feed("ping\n");
        readAll(pieced, outcome);
    }
    return 0;
}
