#pragma once

#include "game/UpdateInput.hpp"
#include "match/SavedTable.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the two sides of a network match say to each other, sealed (NetLink). Every message is
// one line of printable ASCII (0x20 to 0x7e) ended by a single '\n'; its words are separated by
// single spaces and the first word is its kind:
//   hello PROTOCOL VERSION FINGERPRINT HAVE NAME         the joiner introduces itself
//   welcome PROTOCOL VERSION FINGERPRINT RULES HAVE NAME the host takes it
//   refuse TEXT                                          either side says why it will not go on
//   update INDEX LENGTH SPACE MOVEX MOVEY ROTATION AIM   one update of the match's stream
//   visit INDEX HASH                                     the hash of the table after a visit
//   table INDEX TEXT                                     a table to rebuild both worlds from
//   rack INDEX                                           a new match starts
//   ready                                                this side would start the next match
//   ping                                                 nothing to say, but still there

/// The most bytes a message's line may have, its newline included: room for the longest table.
constexpr std::size_t kLongestMessage = 131072;
/// The most characters of a refusal's text.
constexpr std::size_t kLongestRefusal = 200;
/// The most characters of a table message's text: a saved table and its match.
constexpr std::size_t kLongestTableMessageText = kLongestSavedTable;
/// Lowercase hexadecimal digits of a fingerprint or a hash, leading zeros written.
constexpr std::size_t kHashDigits = 16;

enum class MessageKind
{
    Hello,
    Welcome,
    Refuse,
    Update,
    Visit,
    Table,
    Rack,
    Ready,
    Ping,
};

/// One message. Only the fields of its kind mean anything; a message read from a line has every
/// other field at its default.
struct Message
{
    MessageKind kind = MessageKind::Ping;
    /// The protocol's version: hello, welcome. At most 999999999.
    std::uint32_t protocol = 0;
    /// The game's version: hello, welcome. 1 to 32 characters of [0-9A-Za-z.+~-].
    std::string version;
    /// The physics fingerprint: hello, welcome.
    std::uint64_t fingerprint = 0;
    /// The number of events of the match's stream played before the event (update, visit,
    /// table, rack), or that the sender already holds (hello, welcome). At most 15 decimal
    /// digits.
    std::uint64_t index = 0;
    /// How the sender calls itself (isPlayerName): hello, welcome.
    std::string name;
    /// The name of the rules the host plays (isRulesName): welcome.
    std::string rules;
    /// Why the sender refuses (refuse), or a table's saved state (table).
    std::string text;
    /// update.
    UpdateInput update;
    /// The hash of the table and the match: visit.
    std::uint64_t hash = 0;
};

/// Whether every field of the two messages is the same, those of other kinds included.
bool operator==(const Message& first, const Message& second);
bool operator!=(const Message& first, const Message& second);

/// The first word of a message of `kind`: "hello", "update"...
const char* nameOf(MessageKind kind);

/// The code is in no message: a joiner shows it knows the code by the key its messages open with.
Message helloMessage(std::uint32_t protocol, const std::string& version, std::uint64_t fingerprint,
                     std::uint64_t have, const std::string& name);
Message welcomeMessage(std::uint32_t protocol, const std::string& version,
                       std::uint64_t fingerprint, const std::string& rules, std::uint64_t have,
                       const std::string& name);
Message refuseMessage(const std::string& text);
Message updateMessage(std::uint64_t index, const UpdateInput& update);
Message visitMessage(std::uint64_t index, std::uint64_t hash);
Message tableMessage(std::uint64_t index, const std::string& text);
Message rackMessage(std::uint64_t index);
/// ready and ping, which carry nothing but their kind.
Message plainMessage(MessageKind kind);

/// `message` as a line, its newline included. Its fields must hold values that parseMessage
/// accepts; the line then reads back as the same message.
std::string formatMessage(const Message& message);
/// Reads `line`, one line without its newline, into `message`. Returns what is wrong with the
/// line in one line of printable text that names the field and repeats at most a short, escaped
/// piece of it, or an empty string when it is a message; `message` is changed only then.
std::string parseMessage(std::string_view line, Message& message);
