#pragma once

#include "net/NetAddress.hpp"

#include <cstdint>
#include <sys/types.h>

/// A real transit relay for tests, Debian's magic-wormhole-transit-relay run as `twistd3 -n
/// transitrelay` on 127.0.0.1 at a free port: started, waited for until the system lists its port
/// as listening (a probe connection would make it log a traceback), and stopped and reaped when
/// this goes, or by the system should the test die first. Its log is thrown away.
class TransitRelay
{
public:
    /// Throws std::runtime_error with one line saying what is wrong when twistd3 is missing or the
    /// relay does not listen within kReadySeconds.
    TransitRelay();
    ~TransitRelay();
    TransitRelay(const TransitRelay&) = delete;
    TransitRelay& operator=(const TransitRelay&) = delete;

    NetAddress address() const { return NetAddress{"127.0.0.1", listening}; }

    /// Seconds the relay has to start listening; it takes about one.
    static constexpr double kReadySeconds = 20.0;

private:
    /// Starts it on `port`; whether it listens there in time.
    bool startOn(std::uint16_t port);
    void stop();

    pid_t child = -1;
    std::uint16_t listening = 0;
};

/// A port of 127.0.0.1 that nothing listens on now, as the system picks for port 0.
std::uint16_t freeLoopbackPort();
