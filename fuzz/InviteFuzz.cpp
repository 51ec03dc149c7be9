#include "FuzzCheck.hpp"
#include "net/Invite.hpp"
#include "net/JoinCode.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

// Any text as an invite link: one that is accepted holds a canonical code, a few different
// addresses or a relay, and written out again reads back as the same code, relay and addresses
// (the first and those that fit); one that is refused says why in one safe line and changes
// nothing.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Invite untouched{"UNTOUCHED", {}, std::nullopt};
    Invite invite = untouched;
    const std::string reason = readInvite(text, invite);
    if (!reason.empty())
    {
        require(isSafeLine(reason), "a refusal is one safe line");
        require(invite == untouched, "a refused invite changes nothing");
        return 0;
    }
    require(isInviteLink(text), "an accepted invite starts with the scheme");
    require(canonicalJoinCode(invite.code) == invite.code, "the code is canonical");
    require(!invite.addresses.empty() || invite.relay, "an invite has a way to the host");
    require(invite.addresses.size() <= kMostInviteAddresses, "an invite has few addresses");
    for (auto it = invite.addresses.begin(); it != invite.addresses.end(); ++it)
        require(std::find(it + 1, invite.addresses.end(), *it) == invite.addresses.end(),
                "no address is given twice");

    const std::string written = writeInvite(invite);
    Invite again;
    require(readInvite(written, again).empty(), "a written invite is read back");
    require(again.code == invite.code && again.relay == invite.relay,
            "the code and the relay are written as read");
    // The addresses written are some of those read, the first among them, in their order.
    auto next = invite.addresses.begin();
    for (const NetAddress& address : again.addresses)
    {
        next = std::find(next, invite.addresses.end(), address);
        require(next != invite.addresses.end(), "the addresses written are those read, in order");
        ++next;
    }
    require(invite.addresses.empty() || again.addresses.front() == invite.addresses.front(),
            "the first address is always written");
    require(written.size() <= kLongestInvite || again.addresses.size() <= 1,
            "addresses are left out rather than make the invite too long");
    return 0;
}
