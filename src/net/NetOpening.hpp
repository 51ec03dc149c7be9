#pragma once

#include "net/NetPeer.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The network side `wanted` asks for, started: a host listening, having printed its port and
/// code, or a joiner resolving the host's address. `wanted` says whether to host or join, the
/// address, the code a joiner was given, the player's name (empty for the side's default) and the
/// rules a host plays; the host's code, the version and the physics fingerprint (from the game's
/// data in `dataDirectory`) are filled in here. Null, after one line on standard error, when it
/// cannot start (the port is taken, the address cannot be listened on); that line also goes into
/// `problem` when one is given.
std::unique_ptr<NetPeer> openNetwork(NetSettings wanted, const std::string& dataDirectory,
                                     std::string* problem = nullptr);

/// The invite link of `host`, listening, with its code: the `extra` addresses first (such as a
/// router's mapped address, "IP:PORT"), then the address it listens on or, listening on every
/// address, those of this machine a friend could reach (hostAddresses), and the `relay`
/// ("HOST:PORT") if one is given. Empty when it has no address and no relay.
std::string hostInvite(const NetPeer& host, const std::vector<std::string>& extra,
                       const std::optional<std::string>& relay);

/// The relay of `settings` as an invite holds it, "HOST:PORT"; none without a relay.
std::optional<std::string> shownRelay(const NetSettings& settings);

/// Sets the invite of `host` to hostInvite(host, extra, relay) and prints it ("Invite: LINK"), or
/// that there is none: the `first` time, and after that only when it changed, as when the router's
/// mapped address or the relay comes to be known.
void showHostInvite(NetPeer& host, const std::vector<std::string>& extra,
                    const std::optional<std::string>& relay, bool first = false);

/// A hash of the table after a built-in run of updates with a hard break, the cube driven into
/// the balls and the mechanisms moving: two builds whose physics differ in any way differ here,
/// and refuse to play each other.
std::uint64_t physicsFingerprint(const std::string& dataDirectory);
