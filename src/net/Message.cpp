// Messages made and written as lines; MessageParse.cpp reads them.

#include "net/Message.hpp"

#include "common/Printable.hpp"
#include "game/UpdateText.hpp"

namespace
{
/// In the order of MessageKind.
const char* const kKindNames[] = {"hello", "welcome", "refuse", "update", "visit",
                                  "table", "rack",    "ready",  "ping"};
} // namespace

// Fields that mean nothing for the kind count too, so two pings with different leftover text are
// unequal. A new field of Message or UpdateInput has to be added here by hand.
bool operator==(const Message& first, const Message& second)
{
    const UpdateInput& a = first.update;
    const UpdateInput& b = second.update;
    return first.kind == second.kind && first.protocol == second.protocol &&
           first.version == second.version && first.fingerprint == second.fingerprint &&
           first.index == second.index && first.name == second.name &&
           first.rules == second.rules && first.text == second.text && a.seconds == b.seconds &&
           a.spaceHeld == b.spaceHeld && a.move == b.move && a.rotation == b.rotation &&
           a.aimDelta == b.aimDelta && first.hash == second.hash;
}

bool operator!=(const Message& first, const Message& second)
{
    return !(first == second);
}

const char* nameOf(MessageKind kind)
{
    // The enum value is used as an array position with no bounds check, so kKindNames must keep
    // one name per kind in the enum's order. parseMessage finds a line's kind by comparing against
    // these names too.
    return kKindNames[static_cast<std::size_t>(kind)];
}

Message helloMessage(std::uint32_t protocol, const std::string& version, std::uint64_t fingerprint,
                     std::uint64_t have, const std::string& name)
{
    Message message = plainMessage(MessageKind::Hello);
    message.protocol = protocol;
    message.version = version;
    message.fingerprint = fingerprint;
    // The count of events held doubles as the index of the first event the sender lacks: holding 0
    // to 4 gives 5.
    message.index = have;
    message.name = name;
    return message;
}

Message welcomeMessage(std::uint32_t protocol, const std::string& version,
                       std::uint64_t fingerprint, const std::string& rules, std::uint64_t have,
                       const std::string& name)
{
    Message message = plainMessage(MessageKind::Welcome);
    message.protocol = protocol;
    message.version = version;
    message.fingerprint = fingerprint;
    message.rules = rules;
    message.index = have;
    message.name = name;
    return message;
}

// The text has to be 1 to kLongestRefusal characters, or readFields and splitFields on the other
// side turn the line down. Nothing is cut or checked here.
Message refuseMessage(const std::string& text)
{
    Message message = plainMessage(MessageKind::Refuse);
    message.text = text;
    return message;
}

Message updateMessage(std::uint64_t index, const UpdateInput& update)
{
    Message message = plainMessage(MessageKind::Update);
    message.index = index;
    message.update = update;
    return message;
}

Message visitMessage(std::uint64_t index, std::uint64_t hash)
{
    Message message = plainMessage(MessageKind::Visit);
    message.index = index;
    message.hash = hash;
    return message;
}

Message tableMessage(std::uint64_t index, const std::string& text)
{
    Message message = plainMessage(MessageKind::Table);
    message.index = index;
    message.text = text;
    return message;
}

Message rackMessage(std::uint64_t index)
{
    Message message = plainMessage(MessageKind::Rack);
    message.index = index;
    return message;
}

// The other makers start here, so fields outside the kind keep their defaults, as they do in a
// message that parseMessage has read.
Message plainMessage(MessageKind kind)
{
    Message message;
    message.kind = kind;
    return message;
}

// Writes the kind, then each field after a single space. Nothing is escaped: a space inside any
// field but the last would shift the ones after it, and a newline would end the line early.
std::string formatMessage(const Message& message)
{
    std::string line = nameOf(message.kind);
    const auto add = [&line](const std::string& word)
    {
        line += ' ';
        line += word;
    };
    switch (message.kind)
    {
    case MessageKind::Hello:
    case MessageKind::Welcome:
        add(std::to_string(message.protocol));
        add(message.version);
        // readHex accepts exactly this many digits, so a small value needs its leading zeros: 255
        // goes out as 00000000000000ff.
        add(hexText(message.fingerprint, kHashDigits));
        if (message.kind == MessageKind::Welcome)
            add(message.rules);
        add(std::to_string(message.index));
        // The name comes last because the parser gives the last field the rest of the line, which
        // lets a name contain spaces.
        add(message.name);
        break;
    case MessageKind::Refuse:
        add(message.text);
        break;
    case MessageKind::Update:
        add(std::to_string(message.index));
        // This adds several words at once; the parser takes them as one field and hands them to
        // parseUpdateLine.
        add(formatUpdateLine(message.update));
        break;
    case MessageKind::Visit:
        add(std::to_string(message.index));
        add(hexText(message.hash, kHashDigits));
        break;
    case MessageKind::Table:
        add(std::to_string(message.index));
        add(message.text);
        break;
    case MessageKind::Rack:
        add(std::to_string(message.index));
        break;
    case MessageKind::Ready:
    case MessageKind::Ping:
        break;
    }
    // MessageReader cuts the incoming bytes at this newline, so even a bare ready or ping needs
    // it.
    line += '\n';
    return line;
}
