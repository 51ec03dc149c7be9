#pragma once

#include <chrono>

/// Seconds from `moment` until now on the steady clock, which times every wait and deadline of a
/// network match.
inline double secondsSince(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - moment).count();
}
