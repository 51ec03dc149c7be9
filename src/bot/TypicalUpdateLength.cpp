/*
 * Writes each length into a ring, then picks the median from a copy, so the ring keeps its order.
 */
#include "bot/TypicalUpdateLength.hpp"

#include <algorithm>

float TypicalUpdateLength::note(float seconds)
{
    recentLengths[nextLength] = seconds;
    nextLength = (nextLength + 1) % kRecentLengths;
    lengthsKept = std::min(lengthsKept + 1, kRecentLengths);
    std::array<float, kRecentLengths> sorted = recentLengths;
    // Until the ring is full, only the first lengthsKept slots count; with 4 kept, this is the
    // third smallest.
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(lengthsKept / 2);
    std::nth_element(sorted.begin(), middle,
                     sorted.begin() + static_cast<std::ptrdiff_t>(lengthsKept));
    return *middle;
}
