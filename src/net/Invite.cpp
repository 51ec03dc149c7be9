/*
 * Writes invite links and reads them back. makeInvite parses addresses given as text and hands an
 * Invite to writeInvite, which fits in as many as the length allows. readInvite checks length and
 * characters first, strips the scheme and action, then splits the rest at '&' and sends each part
 * through decode and readPart, which gather into a ReadParts. The caller's Invite is assigned only
 * after the last check, so a refusal leaves it as it was.
 */
#include "net/Invite.hpp"

#include "common/Printable.hpp"
#include "net/JoinCode.hpp"

#include <algorithm>

namespace
{
/// What follows the scheme; "//" may come between them.
constexpr std::string_view kInviteAction = "join?";
constexpr std::string_view kAuthorityMarks = "//";
/// How much of a refused part a reason repeats.
constexpr std::size_t kLongestShown = 60;

std::string quoted(std::string_view text)
{
    return quote(text, '\'', kLongestShown);
}

// Changes ASCII letters alone, so the result does not depend on the locale as std::tolower's does.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithAnyCase(std::string_view text, std::string_view start)
{
    // The size must be checked first: std::equal reads as many characters of `text` as `start`
    // has.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

/// The address as a query's value: brackets are not URL-safe there, so they are escaped.
std::string inviteValue(const NetAddress& address)
{
    std::string value;
    for (char c : shownNetAddress(address))
    {
        if (c == '[')
            value += "%5B";
        else if (c == ']')
            value += "%5D";
        else
            value += c;
    }
    return value;
}

/// `value` with each %XX replaced by its byte; "" or why it cannot be.
std::string decode(std::string_view value, std::string& decoded)
{
    decoded.clear();
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] != '%')
        {
            decoded += value[i];
            continue;
        }
        // Each digit is looked up only if it lies inside `value`; a '%' at the very end gives -1
        // and is refused below.
        const int high = i + 1 < value.size() ? hexDigitValue(lower(value[i + 1])) : -1;
        const int low = i + 2 < value.size() ? hexDigitValue(lower(value[i + 2])) : -1;
        if (high < 0 || low < 0)
            return "the invite's " + quoted(value) + " has a '%' without two hex digits after it";
        // For "%5B" the digits are 5 and 11, and 5 * 16 + 11 = 91 is '['.
        decoded += static_cast<char>(high * 16 + low);
        // Steps over the two digits, and the loop's own ++i over the '%'. A decoded byte is not
        // looked at again, so "%2541" gives "%41", not "A".
        i += 2;
    }
    return "";
}

/// What the reader has read so far, checked a part at a time.
struct ReadParts
{
    // Kept apart from invite.code because an optional can tell a code not yet read from one
    // already taken.
    std::optional<std::string> code;
    Invite invite;
};

// Takes one decoded part into `read`, or returns why not. The limits on relays and addresses are
// tested before the value is parsed, so a ninth address is refused for the count even if it is
// malformed or a repeat.
std::string readPart(std::string_view key, const std::string& value, ReadParts& read)
{
    if (key == "code")
    {
        if (read.code)
            return "the invite has more than one code";
        const std::optional<std::string> code = canonicalJoinCode(value);
        if (!code)
            return "the invite's code " + quoted(value) + " is not " +
                   std::to_string(kJoinCodeLength) + " letters and digits, as KX7-M4Q-R2P";
        read.code = *code;
        return "";
    }
    // Once the next check has passed, the key is either "a" or "relay", so !relay means an address
    // from there on.
    const bool relay = key == "relay";
    if (key != "a" && !relay)
        return "the invite has an unknown key " + quoted(key) + ": it takes code, a and relay";
    if (relay && read.invite.relay)
        return "the invite has more than one relay";
    if (!relay && read.invite.addresses.size() == kMostInviteAddresses)
        return "the invite has more than " + std::to_string(kMostInviteAddresses) + " addresses";
    NetAddress address;
    if (const std::string reason = parseJoinAddress(value, address); !reason.empty())
        return std::string("the invite has a bad ") + (relay ? "relay" : "address") + ": " + reason;
    if (relay)
    {
        read.invite.relay = address;
        return "";
    }
    // Addresses are compared after decoding and parsing, so two escapings of one address count as
    // a repeat. The relay is not compared with them.
    std::vector<NetAddress>& addresses = read.invite.addresses;
    if (std::find(addresses.begin(), addresses.end(), address) != addresses.end())
        return "the invite has the address " + quoted(shownNetAddress(address)) + " twice";
    addresses.push_back(address);
    return "";
}
} // namespace

bool isInviteLink(std::string_view text)
{
    return startsWithAnyCase(text, kInviteScheme);
}

std::string writeInvite(const Invite& invite)
{
    const std::string start = std::string(kInviteScheme) + std::string(kInviteAction) +
                              "code=" + shownJoinCode(invite.code);
    // Built before the addresses, though it goes last, so that its length is already counted when
    // they are fitted in.
    const std::string end = invite.relay ? "&relay=" + inviteValue(*invite.relay) : "";
    std::string middle;
    std::size_t written = 0;
    for (const NetAddress& address : invite.addresses)
    {
        const std::string part = "&a=" + inviteValue(address);
        // The first address goes in whatever its length, so that the link leads somewhere.
        const bool fits = start.size() + middle.size() + part.size() + end.size() <= kLongestInvite;
        // Skips instead of stopping: a shorter address further on may still fit after a long one
        // did not.
        if (written == kMostInviteAddresses || (written > 0 && !fits))
            continue;
        middle += part;
        ++written;
    }
    return start + middle + end;
}

std::string makeInvite(std::string_view code, const std::vector<std::string>& addresses,
                       const std::optional<std::string>& relay)
{
    Invite invite;
    // Taken as given, with no check: the caller must pass a canonical code, since shownJoinCode
    // only puts dashes in.
    invite.code = std::string(code);
    for (const std::string& text : addresses)
    {
        NetAddress address;
        if (parseJoinAddress(text, address).empty() &&
            std::find(invite.addresses.begin(), invite.addresses.end(), address) ==
                invite.addresses.end())
            invite.addresses.push_back(address);
    }
    // A relay that does not parse is dropped without an error. If no address is usable either, the
    // link holds just the code, and readInvite refuses such a link.
    NetAddress relayAddress;
    if (relay && parseJoinAddress(*relay, relayAddress).empty())
        invite.relay = relayAddress;
    return writeInvite(invite);
}

std::string readInvite(std::string_view text, Invite& invite)
{
    if (text.size() > kLongestReadInvite)
        return "the invite is longer than " + std::to_string(kLongestReadInvite) + " characters";
    // Looks at the raw link only: a space written as "%20" passes here and turns up when its value
    // is decoded.
    const auto bad = std::find_if(text.begin(), text.end(),
                                  [](char c) { return !isPrintableAscii(c) || c == ' '; });
    if (bad != text.end())
        return "the invite has " + quote(std::string_view(&*bad, 1), '\'') + " at character " +
               std::to_string(bad - text.begin() + 1) +
               ": a link holds no space and nothing but printable ASCII";
    if (!isInviteLink(text))
        return "an invite starts with '" + std::string(kInviteScheme) + "', not " + quoted(text);
    std::string_view rest = text.substr(kInviteScheme.size());
    // compare() cuts its count to what is left, so an empty rest simply does not match.
    if (rest.compare(0, kAuthorityMarks.size(), kAuthorityMarks) == 0)
        rest.remove_prefix(kAuthorityMarks.size());
    if (!startsWithAnyCase(rest, kInviteAction))
        return "the invite has " + quoted(rest) + " after '" + std::string(kInviteScheme) +
               "' instead of '" + std::string(kInviteAction) + "'";
    rest.remove_prefix(kInviteAction.size());

    ReadParts read;
    for (std::size_t start = 0;;)
    {
        // The last part has no '&' after it, and min() turns npos into the end of the text. A
        // trailing '&' leaves `start` at that end, which gives an empty part and a refusal, as
        // does a link that stops at "join?".
        const std::size_t amp = std::min(rest.find('&', start), rest.size());
        const std::string_view part = rest.substr(start, amp - start);
        const std::size_t equals = part.find('=');
        if (part.empty())
            return "the invite has an empty part between '?' or '&'";
        if (equals == std::string_view::npos)
            return "the invite's part " + quoted(part) + " has no '='";
        std::string value;
        // Decoded only after the split at '&' and the first '=', so an escaped "%26" or "%3D"
        // stays part of its value. Keys are not decoded.
        if (std::string reason = decode(part.substr(equals + 1), value); !reason.empty())
            return reason;
        if (std::string reason = readPart(part.substr(0, equals), value, read); !reason.empty())
            return reason;
        if (amp == rest.size())
            break;
        start = amp + 1;
    }
    if (!read.code)
        return "the invite has no code";
    if (read.invite.addresses.empty() && !read.invite.relay)
        return "the invite has no address and no relay";
    read.invite.code = *read.code;
    invite = read.invite;
    return "";
}
