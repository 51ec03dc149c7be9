#pragma once

#include <array>
#include <cstddef>

/// The typical length of main's recent updates: the median of about the last second's worth,
/// so that a stall now and then does not throw the bot's predictions off.
class TypicalUpdateLength
{
public:
    /// Keeps `seconds` among the recent lengths and returns their median.
    float note(float seconds);

private:
    /// How many of the last update lengths the median is taken over.
    static constexpr std::size_t kRecentLengths = 61;

    /// The lengths of the last updates, oldest overwritten first.
    std::array<float, kRecentLengths> recentLengths{};
    std::size_t lengthsKept = 0;
    std::size_t nextLength = 0;
};
