#pragma once

#include "match/MatchNews.hpp"

#include <array>
#include <string>

class Match;

/// The matches won by each side, and those drawn, in one run of a mode from the menu.
class SeriesScore
{
public:
    /// Counts `news` when it is a result that counts: a match that starts again has none.
    void count(const MatchNews& news);
    /// "Series: You 2 - 1 Bot", with "1 drawn" after it once a match was drawn; empty before
    /// the first result.
    std::string text(const Match& match) const;

    int wins(std::size_t sideIndex) const { return won[sideIndex]; }
    int draws() const { return drawn; }

private:
    std::array<int, 2> won{0, 0};
    int drawn = 0;
};
