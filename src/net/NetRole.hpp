#pragma once

#include <cstdint>
#include <string>

/// How a NetPeer finds the other side: a NetHost takes players, a NetJoiner connects to the host.
/// Either hands the connection it has welcomed, or been welcomed on, to the peer's
/// MatchConnection.
class NetRole
{
public:
    virtual ~NetRole() = default;

    /// Opens the listening socket or starts resolving. Returns what went wrong in one line, or an
    /// empty string.
    virtual std::string start() = 0;
    /// Its part of a poll, after the network's ready work and before the match's connection is
    /// served.
    virtual void serve() = 0;
    /// The port a host listens on; 0 for a joiner.
    virtual std::uint16_t port() const { return 0; }
};
