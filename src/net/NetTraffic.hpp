#pragma once

#include <cstdint>

/// Bytes a side has sent and received over all its connections, the message lines whole.
struct NetTraffic
{
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};
