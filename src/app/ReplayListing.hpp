#pragma once

#include "app/ReplayFormat.hpp"
#include "app/VisitNote.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the list of recordings shows of one: the match its header names, how far its visit lines
/// say it went and how it ended; or why it cannot be played.
struct ReplayListing
{
    std::string path;
    /// When it was recorded: the moment its name gives, or else when the file was last written.
    std::chrono::system_clock::time_point when;
    /// Why it cannot be played back, in one line; empty when it can.
    std::string problem;
    /// The match its header names; none for the game without a match.
    std::optional<RecordedMatch> match;
    /// The last visit line, none when it holds none (a match whose first visit never ended, a
    /// recording made on the command line).
    std::optional<VisitNote> lastVisit;
    /// Whether its last line was cut off, as a game killed while recording leaves it.
    bool cutOff = false;

    bool isPlayable() const { return problem.empty(); }
};

/// Reads `text`, a recording's content, into `listing`: its header and its visit lines, each
/// line checked as a replay checks it, so that a recording listed as playable plays. The problem
/// names the line and what is wrong with it, without the file's name.
void readListing(std::string_view text, ReplayListing& listing);
/// The listing of the file at `path`, read as readReplay reads a recording: a file that cannot
/// be read, or is larger than a recording can be, is listed with the reason.
ReplayListing listRecording(const std::string& path);
/// Every file in `folder` whose name ends in ".replay", newest first; none for a folder that
/// cannot be read.
std::vector<ReplayListing> listRecordings(const std::string& folder);

/// The words the list shows of a listing, one line each.
struct ListingText
{
    /// "2026-12-18 08:36" in local time, then the mode and the rules: "Play the bot, hard,
    /// eight-ball".
    std::string heading;
    /// The players and the result: "You v Bot: You win 8-7"; or the problem.
    std::string detail;
};
ListingText listingText(const ReplayListing& listing);
