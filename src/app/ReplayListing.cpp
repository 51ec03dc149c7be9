/*
 * Builds the list of recordings in a folder and the words shown for each. listRecordings picks
 * files by their suffix and calls listRecording, which finds the date, loads the text and passes
 * it to readListing; that runs the full replay check before it looks for visit lines. A failure on
 * the way is stored as the listing's problem instead of dropping the file, so a broken recording
 * still appears. listingText then turns a finished listing into two lines, and looks at the match
 * only when there is no problem.
 */
#include "app/ReplayListing.hpp"

#include "app/RecordingFolder.hpp"
#include "app/ReplayFile.hpp"
#include "common/Printable.hpp"
#include "match/MatchSides.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace
{
constexpr char kListedSuffix[] = ".replay";
/// The name replay errors give the text read here, to be taken off again.
constexpr char kTextName[] = "recording";
/// The longest reason the list shows from outside, bytes.
constexpr std::size_t kLongestReason = 200;

/// The replay reader's error without the "velmora: NAME: " it begins with.
std::string withoutName(const std::string& error)
{
    const std::string prefix = std::string("velmora: ") + kTextName + ": ";
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

/// Reads the file at `path` into `text`, at most kLargestReplayBytes; returns why it cannot be
/// read, or an empty string.
std::string readFile(const std::string& path, std::string& text)
{
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::strerror(errno);
    char buffer[65536];
    std::size_t count = 0;
    std::string reason;
    // The size is tested before the append, so `text` never grows past the limit, and setting
    // `reason` ends the loop.
    while (reason.empty() && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        if (text.size() + count > static_cast<std::size_t>(kLargestReplayBytes))
            reason = "it is larger than a recording can be";
        else
            text.append(buffer, count);
    }
    // errno is read before fclose, which may change it.
    if (reason.empty() && std::ferror(file) != 0)
        reason = std::strerror(errno);
    std::fclose(file);
    return reason;
}

std::string modeText(const RecordedMatch& match)
{
    // Tested before the mode, which for a network match is that of two players and would give the
    // wrong words.
    if (match.networkNames)
        return "Online";
    switch (match.mode)
    {
    case MatchMode::VersusBot:
        return std::string("Play the bot, ") + nameOf(match.level);
    case MatchMode::VersusPlayer:
        return "Two players";
    case MatchMode::BotAgainstBot:
        break;
    }
    return std::string("Watch the bot, ") + nameOf(match.level);
}

std::string playersText(const RecordedMatch& match)
{
    const std::array<std::string, 2> names =
        match.networkNames ? *match.networkNames : sidesOf(match.mode).names;
    return names[0] + " v " + names[1];
}

std::string resultText(const ReplayListing& listing)
{
    if (!listing.lastVisit)
        return "no visit ended";
    const VisitNote& last = *listing.lastVisit;
    // A visit with a result ended the match. Without one, the note gives the state so far: number
    // 3 and scores 2 and 1 read "unfinished after 3 visits, 2-1".
    if (!last.result.empty())
        return last.result;
    return "unfinished after " + std::to_string(last.number) +
           (last.number == 1 ? " visit, " : " visits, ") + std::to_string(last.score[0]) + "-" +
           std::to_string(last.score[1]);
}
} // namespace

void readListing(std::string_view text, ReplayListing& listing)
{
    const ReplayReading reading = parseReplay(std::string(text), kTextName);
    if (!reading.error.empty())
    {
        // The match and the cut-off mark are left unset here, so an unplayable listing carries
        // only its problem.
        listing.problem = printable(withoutName(reading.error), kLongestReason);
        return;
    }
    listing.match = reading.match;
    listing.cutOff = !reading.warning.empty();
    // The replay reader has checked every line; the visit lines are read here for what they say.
    const std::string_view word = kVisitWord;
    // Starts at the newline that ends the header, and each round steps past the newline before it.
    // The last visit line that can be read wins, as each one replaces the note before it.
    for (std::size_t start = text.find('\n'); start != std::string_view::npos;)
    {
        ++start;
        const std::size_t newline = text.find('\n', start);
        // A last line without its newline is ignored, as parseReplay leaves it out too.
        if (newline == std::string_view::npos)
            break;
        std::string_view line = text.substr(start, newline - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        VisitNote note;
        if (line.substr(0, word.size()) == word && parseVisitLine(line, note).empty())
            listing.lastVisit = note;
        start = newline;
    }
}

ReplayListing listRecording(const std::string& path)
{
    ReplayListing listing;
    listing.path = path;
    std::chrono::system_clock::time_point named;
    // The date is settled before the file is read, so that an unreadable recording also has its
    // place in the order. If the name gives no date and stat fails, `when` stays at the clock's
    // epoch, and the file sorts behind those of later dates.
    if (isRecordingName(std::filesystem::path(path).filename().string(), &named))
        listing.when = named;
    else
    {
        struct stat status = {};
        if (::stat(path.c_str(), &status) == 0)
            listing.when = std::chrono::system_clock::from_time_t(status.st_mtime);
    }
    std::string text;
    const std::string unread = readFile(path, text);
    if (!unread.empty())
    {
        listing.problem = "cannot be read: " + unread;
        return listing;
    }
    readListing(text, listing);
    return listing;
}

std::vector<ReplayListing> listRecordings(const std::string& folder)
{
    std::vector<ReplayListing> listed;
    std::error_code unread;
    const std::string suffix = kListedSuffix;
    // The error code versions are used so that a folder that cannot be opened gives an empty list
    // and not an exception. An error part of the way through ends the loop and keeps what was
    // listed.
    for (std::filesystem::directory_iterator entry(folder, unread), end; !unread && entry != end;
         entry.increment(unread))
    {
        const std::string name = entry->path().filename().string();
        // The size test keeps the subtraction from wrapping, and leaves out a file named just
        // ".replay".
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            listed.push_back(listRecording(entry->path().string()));
    }
    std::sort(listed.begin(), listed.end(),
              [](const ReplayListing& first, const ReplayListing& second)
              {
                  // Equal times are common enough, as names give limited precision, to need the
                  // path as a second key; it makes the order independent of how the folder is
                  // walked.
                  if (first.when != second.when)
                      return first.when > second.when;
                  return first.path > second.path;
              });
    return listed;
}

ListingText listingText(const ReplayListing& listing)
{
    ListingText shown;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(listing.when);
    std::tm local = {};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    // The name comes from the folder and may hold any characters, so it goes through printable,
    // with the same limit as a reason.
    const std::string fileName =
        printable(std::filesystem::path(listing.path).filename().string(), kLongestReason);
    if (!listing.isPlayable())
    {
        shown.heading = std::string(date) + "  " + fileName;
        shown.detail = "Cannot be played: " + listing.problem;
        return shown;
    }
    if (!listing.match)
    {
        shown.heading = std::string(date) + "  The free table";
        shown.detail = fileName;
        return shown;
    }
    shown.heading =
        std::string(date) + "  " + modeText(*listing.match) + ", " + listing.match->rules;
    shown.detail = playersText(*listing.match) + ": " + resultText(listing);
    if (listing.cutOff)
        shown.detail += " (cut off)";
    return shown;
}
