/*
 * Keeps a running tally from the match news it is fed and words it as one line, with the names
 * taken from the match passed in.
 */
#include "app/SeriesScore.hpp"

#include "match/Match.hpp"

void SeriesScore::count(const MatchNews& news)
{
    if (news.kind != MatchNews::Kind::Result || !news.counts)
        return;
    if (news.winner)
        ++won[static_cast<std::size_t>(*news.winner)];
    else
        ++drawn;
}

std::string SeriesScore::text(const Match& match) const
{
    // One draw alone is enough for a line: 0 - 0, then "1 drawn".
    if (won[0] + won[1] + drawn == 0)
        return "";
    std::string line = match.onScreen(
        [this, &match]
        {
            return "Series: " + match.nameOf(Side::First) + " " + std::to_string(won[0]) + " - " +
                   std::to_string(won[1]) + " " + match.nameOf(Side::Second);
        });
    if (drawn > 0)
        line += ", " + std::to_string(drawn) + " drawn";
    return line;
}
