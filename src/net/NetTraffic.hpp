#pragma once

#include <cstdint>

/// Bytes a side has sent and received over all its connections, the message lines whole, and
/// the writes its sent bytes left in.
struct NetTraffic
{
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t writes = 0;
};
