#pragma once

#include "net/NetAddress.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How every invite link starts; the reader takes it in any case.
constexpr std::string_view kInviteScheme = "velmora:";
/// The most characters of an invite the host writes: addresses that would make it longer are
/// left out, so that it fits in one line of a chat.
constexpr std::size_t kLongestInvite = 200;
/// The most characters of an invite the reader takes: a launcher or a chat may have written its
/// brackets and colons as "%5B", "%5D" and "%3A".
constexpr std::size_t kLongestReadInvite = 2 * kLongestInvite;
/// The most addresses one invite holds.
constexpr std::size_t kMostInviteAddresses = 8;

/// What a friend needs to join a host: the code and the ways to reach it.
///
/// Written as one URL-safe link, "velmora:join?code=KX7-M4Q-R2P&a=ADDRESS&a=...&relay=ADDRESS":
/// `code` once, first; an `a` for each address in the order to try them (HOST:PORT, an IPv6
/// address in brackets written "%5B" and "%5D"); `relay` at most once, last. The reader also takes
/// "velmora://join?", the keys in any order, and any byte of a value written as %XX.
struct Invite
{
    /// Canonical, as canonicalJoinCode gives it.
    std::string code;
    /// The host's addresses, in the order a joiner tries them; no two the same.
    std::vector<NetAddress> addresses;
    /// The transit relay the host waits on, if it uses one.
    std::optional<NetAddress> relay;

    bool operator==(const Invite& other) const
    {
        return code == other.code && addresses == other.addresses && relay == other.relay;
    }
};

/// Whether `text` is meant as an invite rather than an address: it starts with kInviteScheme, in
/// any case.
bool isInviteLink(std::string_view text);

/// The link for `invite`, at most kLongestInvite characters unless a long host name makes it
/// longer: the code, the relay and the first address always, then those of the other addresses
/// that fit, in order, up to kMostInviteAddresses in all.
std::string writeInvite(const Invite& invite);

/// The link for a host with the canonical `code`, the `addresses` as "HOST:PORT" or "[IPV6]:PORT"
/// (those parseJoinAddress refuses and repeats are left out) and the `relay` in the same form.
std::string makeInvite(std::string_view code, const std::vector<std::string>& addresses,
                       const std::optional<std::string>& relay);

/// Reads a link: its length, scheme, keys, code (as canonicalJoinCode takes it), each address (as
/// parseJoinAddress takes it), and that it has at least one address or a relay and no address
/// twice. Returns "" or one line that names what is wrong; `invite` is set only when the link is
/// accepted.
std::string readInvite(std::string_view text, Invite& invite);
