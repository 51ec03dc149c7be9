// Reading a message's line: its kind, then the fields of that kind one by one, each checked
// against its form so that what is wrong names the field.

#include "common/Printable.hpp"
#include "game/UpdateText.hpp"
#include "match/RulesByName.hpp"
#include "net/Message.hpp"
#include "net/PlayerName.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
/// The most fields a message has after its kind.
constexpr std::size_t kMostFields = 6;

/// The words of each kind of message after the kind, named as errors name them. The last field
/// of some kinds takes the rest of the line, spaces included.
struct Shape
{
    std::size_t count;
    const char* fields[kMostFields];
    bool lastTakesRest;
};

/// In the order of MessageKind.
const Shape kShapes[] = {
    // hello
    {6,
     {"the protocol", "the version", "the fingerprint", "the code", "the count of events held",
      "the name"},
     true},
    // welcome
    {6,
     {"the protocol", "the version", "the fingerprint", "the rules", "the count of events held",
      "the name"},
     true},
    // refuse
    {1, {"the text"}, true},
    // update
    {2, {"the index", "the update"}, true},
    // visit
    {2, {"the index", "the hash"}, false},
    // table
    {2, {"the index", "the text"}, true},
    // rack
    {1, {"the index"}, false},
    // ready, ping
    {0, {}, false},
    {0, {}, false},
};

/// Decimal digits of a protocol (at most 999999999, which fits 32 bits) and of an index.
constexpr std::size_t kProtocolDigits = 9;
constexpr std::size_t kIndexDigits = 15;
constexpr std::size_t kLongestVersion = 32;
constexpr std::size_t kCodeLength = 9;
/// The most bytes before a byte that is not printable that its error repeats, to show which
/// message it was in: all printable, since they come before the first that is not.
constexpr std::size_t kLongestLineQuote = 16;
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpperOrDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z');
}

bool isVersionCharacter(char c)
{
    return isUpperOrDigit(c) || (c >= 'a' && c <= 'z') || c == '.' || c == '+' || c == '~' ||
           c == '-';
}

template <typename Test> bool allOf(std::string_view text, Test test)
{
    for (char c : text)
    {
        if (!test(c))
            return false;
    }
    return true;
}

/// Reads `text` as a decimal number of at most `digits` digits, with no sign and no leading zero.
bool readDecimal(std::string_view text, std::size_t digits, std::uint64_t& value)
{
    if (text.empty() || text.size() > digits || !allOf(text, isDigit) ||
        (text[0] == '0' && text.size() > 1))
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return true;
}

/// Reads `text` as exactly kHashDigits lowercase hexadecimal digits.
bool readHex(std::string_view text, std::uint64_t& value)
{
    if (text.size() != kHashDigits)
        return false;
    value = 0;
    for (char c : text)
    {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

std::string splitFields(std::string_view line, std::size_t end, const Shape& shape,
                        std::string_view (&fields)[kMostFields])
{
    std::string previous = "the kind";
    for (std::size_t i = 0; i < shape.count; ++i)
    {
        const std::string name = shape.fields[i];
        if (end == std::string_view::npos)
            return name + " is missing";
        const std::size_t start = end + 1;
        const bool rest = shape.lastTakesRest && i + 1 == shape.count;
        end = rest ? std::string_view::npos : line.find(' ', start);
        fields[i] = line.substr(start, end == std::string_view::npos ? end : end - start);
        if (fields[i].empty())
            return name + (rest ? " is empty" : " is empty: fields are separated by single spaces");
        previous = name;
    }
    if (end != std::string_view::npos)
        return "unexpected text after " + previous + ": " + quote(line.substr(end));
    return {};
}

std::string readNumberField(std::string_view text, std::size_t digits, std::uint64_t& value,
                            const char* field)
{
    if (readDecimal(text, digits, value))
        return {};
    return std::string(field) + " must be a decimal number of at most " + std::to_string(digits) +
           " digits, with no sign or leading zero, found " + quote(text);
}

std::string readHexField(std::string_view text, std::uint64_t& value, const char* field)
{
    if (readHex(text, value))
        return {};
    return std::string(field) + " must be " + std::to_string(kHashDigits) +
           " lowercase hexadecimal digits, found " + quote(text);
}

std::string readTextField(std::string_view text, std::size_t longest, std::string& value)
{
    if (text.size() > longest)
        return "the text must be at most " + std::to_string(longest) + " characters, found " +
               std::to_string(text.size());
    value = text;
    return {};
}

/// The protocol, the version and the fingerprint that start a hello and a welcome.
std::string readHandshake(const std::string_view (&fields)[kMostFields], Message& message)
{
    std::uint64_t protocol = 0;
    std::string wrong = readNumberField(fields[0], kProtocolDigits, protocol, "the protocol");
    if (!wrong.empty())
        return wrong;
    message.protocol = static_cast<std::uint32_t>(protocol);
    if (fields[1].size() > kLongestVersion || !allOf(fields[1], isVersionCharacter))
        return "the version must be 1 to " + std::to_string(kLongestVersion) +
               " characters of 0-9, A-Z, a-z, '.', '+', '~' and '-', found " + quote(fields[1]);
    message.version = fields[1];
    return readHexField(fields[2], message.fingerprint, "the fingerprint");
}

std::string readName(std::string_view text, Message& message)
{
    if (!isPlayerName(text))
        return "the name must be 1 to " + std::to_string(kLongestPlayerName) +
               " printable characters with no space at either end, found " + quote(text);
    message.name = text;
    return {};
}

/// Reads the fields of `message.kind`, checked for their number by splitFields, into `message`.
std::string readFields(const std::string_view (&fields)[kMostFields], Message& message)
{
    std::string wrong;
    switch (message.kind)
    {
    case MessageKind::Hello:
        wrong = readHandshake(fields, message);
        if (!wrong.empty())
            return wrong;
        if (fields[3].size() != kCodeLength || !allOf(fields[3], isUpperOrDigit))
            return "the code must be " + std::to_string(kCodeLength) +
                   " characters of 0-9 and A-Z, found " + quote(fields[3]);
        message.code = fields[3];
        wrong = readNumberField(fields[4], kIndexDigits, message.index, "the count of events held");
        return wrong.empty() ? readName(fields[5], message) : wrong;
    case MessageKind::Welcome:
        wrong = readHandshake(fields, message);
        if (!wrong.empty())
            return wrong;
        if (!isRulesName(std::string(fields[3])))
            return "the rules must be " + rulesNames() + ", found " + quote(fields[3]);
        message.rules = fields[3];
        wrong = readNumberField(fields[4], kIndexDigits, message.index, "the count of events held");
        return wrong.empty() ? readName(fields[5], message) : wrong;
    case MessageKind::Refuse:
        return readTextField(fields[0], kLongestRefusal, message.text);
    case MessageKind::Update:
        wrong = readNumberField(fields[0], kIndexDigits, message.index, "the index");
        if (!wrong.empty())
            return wrong;
        // The controls after the index are a recording's update line, read by the same rules;
        // the aim may be any angle, as the finer aims and the bot give.
        wrong = parseUpdateLine(fields[1], message.update, AimRange::AnyAngle);
        return wrong.empty() ? wrong : "the update after the index: " + wrong;
    case MessageKind::Visit:
        wrong = readNumberField(fields[0], kIndexDigits, message.index, "the index");
        return wrong.empty() ? readHexField(fields[1], message.hash, "the hash") : wrong;
    case MessageKind::Table:
        wrong = readNumberField(fields[0], kIndexDigits, message.index, "the index");
        return wrong.empty() ? readTextField(fields[1], kLongestTableMessageText, message.text)
                             : wrong;
    case MessageKind::Rack:
        return readNumberField(fields[0], kIndexDigits, message.index, "the index");
    case MessageKind::Ready:
    case MessageKind::Ping:
        break;
    }
    return {};
}
} // namespace

std::string parseMessage(std::string_view line, Message& message)
{
    if (line.size() >= kLongestMessage)
        return "the line is " + std::to_string(line.size()) + " bytes long; a message is at most " +
               std::to_string(kLongestMessage - 1) + " before its newline";
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (!isPrintableAscii(line[i]))
            return "byte " + std::to_string(i + 1) +
                   " of the line is not printable ASCII: " + quote(line.substr(i, 1)) + " after " +
                   quote(line.substr(0, std::min(i, kLongestLineQuote)));
    }
    if (line.empty())
        return "the line is empty";

    const std::size_t kindEnd = line.find(' ');
    const std::string_view kind = line.substr(0, kindEnd);
    Message read;
    std::size_t known = 0;
    while (known < std::size(kShapes) && kind != nameOf(static_cast<MessageKind>(known)))
        ++known;
    if (known == std::size(kShapes))
        return "unknown kind " + quote(kind);
    read.kind = static_cast<MessageKind>(known);
    const Shape* shape = &kShapes[known];

    std::string_view fields[kMostFields];
    std::string wrong = splitFields(line, kindEnd, *shape, fields);
    if (wrong.empty())
        wrong = readFields(fields, read);
    if (!wrong.empty())
        return std::string(nameOf(read.kind)) + ": " + wrong;
    message = std::move(read);
    return {};
}
