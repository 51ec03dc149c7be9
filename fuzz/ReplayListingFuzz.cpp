#include "FuzzCheck.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplayListing.hpp"
#include "app/VisitNote.hpp"

#include <cstdint>
#include <string>

// Any bytes as a recording in the Replays list: one the list calls playable is one the replay
// reader plays, naming the same match, and its last visit line writes back to one that reads the
// same; one it cannot play is listed with a reason in one safe line naming the line. What the list
// shows is always safe to draw. The same bytes as one visit line: read and written back alike, or
// refused in one safe line.

namespace
{
bool sameNote(const VisitNote& first, const VisitNote& second)
{
    return first.number == second.number && first.score == second.score &&
           first.result == second.result;
}

void checkOneLine(const std::string& line)
{
    VisitNote note;
    const std::string wrong = parseVisitLine(line, note);
    if (!wrong.empty())
    {
        require(isSafeLine(wrong), "a refused visit line says why in one safe line");
        return;
    }
    VisitNote back;
    require(parseVisitLine(formatVisitLine(note), back).empty(),
            "a written visit line reads back cleanly");
    require(sameNote(back, note), "a visit line reads back as the same note");
    require(formatVisitLine(note) == line, "an accepted visit line is written as it was read");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkOneLine(text);

    ReplayListing listing;
    listing.path = "fuzz.replay";
    readListing(text, listing);
    const ListingText shown = listingText(listing);
    require(isSafeLine(shown.heading), "the heading is one safe line");
    const ReplayReading reading = parseReplay(text, listing.path);
    if (!listing.isPlayable())
    {
        require(!reading.error.empty(), "what the list cannot play, the replay refuses");
        require(isSafeLine(listing.problem), "the reason is one safe line");
        require(listing.problem.rfind("line ", 0) == 0, "the reason names the line");
        require(isSafeLine(shown.detail), "the detail is one safe line");
        return 0;
    }
    require(reading.error.empty(), "what the list can play, the replay plays");
    require(listing.cutOff == !reading.warning.empty(), "a cut-off recording is listed so");
    require(listing.match.has_value() == reading.match.has_value() &&
                (!listing.match || (listing.match->mode == reading.match->mode &&
                                    listing.match->level == reading.match->level &&
                                    listing.match->rules == reading.match->rules &&
                                    listing.match->networkNames == reading.match->networkNames)),
            "the list names the match the replay plays");
    require(!listing.lastVisit || listing.match, "only a match's recording has visit lines");
    require(!listing.match || isSafeLine(shown.detail), "a match's detail is one safe line");
    if (listing.lastVisit)
    {
        VisitNote back;
        require(parseVisitLine(formatVisitLine(*listing.lastVisit), back).empty() &&
                    sameNote(back, *listing.lastVisit),
                "the last visit reads back as listed");
    }
    return 0;
}
