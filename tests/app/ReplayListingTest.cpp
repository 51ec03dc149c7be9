/*
 * Checks how the text of a recording becomes an entry in the list of replays. readListing takes in
 * the header, the updates and the visit lines, and either makes the listing playable or fills its
 * problem with a line number and a reason; listingText then turns the listing into a heading and a
 * detail. Visit lines are also written and read on their own. The last test puts real files in a
 * temporary folder and checks which ones listRecordings returns and in what order.
 */
#include "app/ReplayListing.hpp"

#include "app/VisitNote.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One valid update with its newline, so each use adds exactly one line to a text. The line numbers
// expected in the messages below count on that.
const std::string kUpdate = "0.0166666675 0 0 0 0 0\n";

// Starts from a fresh listing for each text, so nothing carries over from the case before.
ReplayListing listingOf(const std::string& text)
{
    ReplayListing listing;
    readListing(text, listing);
    return listing;
}
} // namespace

// The last visit line decides the detail: the first case has 1-0 after visit 1 and 8-7 after visit
// 2, and shows the second. Without "over" the match is unfinished, and the count of visits comes
// from the number in the line, so a lone "visit 3" reads as 3 visits. A last line without its
// newline is marked as cut off and does not make the recording unplayable.
TEST(ReplayListing, ReadsEachModesHeaderAndItsLastVisitLineIntoWhatTheListShows)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* heading;
        // Looked for anywhere in the detail, so a case may give just a part of it. The empty text
        // of the free table therefore matches whatever is shown.
        const char* detail;
    } cases[] = {
        {"the bot, easy, a race, over",
         "velmora-replay 1 match bot easy\n" + kUpdate + "visit 1 score 1 0\n" + kUpdate +
             "visit 2 score 8 7 over You win 8-7\n",
         "Play the bot, easy, race", "You v Bot: You win 8-7"},
        {"the bot, hard, eight-ball, under way",
         "velmora-replay 1 match bot hard rules eight-ball\n" + kUpdate + "visit 3 score 2 1\n" +
             kUpdate,
         "Play the bot, hard, eight-ball", "You v Bot: unfinished after 3 visits, 2-1"},
        {"two players, no visit ended", "velmora-replay 1 match player\n" + kUpdate,
         "Two players, race", "Player 1 v Player 2: no visit ended"},
        {"two players, one visit",
         "velmora-replay 1 match player rules race\n" + kUpdate + "visit 1 score 0 0\n",
         "Two players, race", "Player 1 v Player 2: unfinished after 1 visit, 0-0"},
        {"the bot against itself",
         "velmora-replay 1 match bots normal rules eight-ball\n" + kUpdate +
             "visit 9 score 0 7 over Bot 2 wins: black potted\n",
         "Watch the bot, normal, eight-ball", "Bot 1 v Bot 2: Bot 2 wins: black potted"},
        {"a network match",
         "velmora-replay 2 network rules race names 3 Sam 8 Player 2\n" + kUpdate +
             "visit 4 score 2 2\r\n",
         "Online, race", "Sam v Player 2: unfinished after 4 visits, 2-2"},
        {"the free table", "velmora-replay 1\n" + kUpdate, "The free table", ""},
        {"a cut-off last line",
         "velmora-replay 1 match player\n" + kUpdate + "visit 1 score 1 0\n0.01666",
         "Two players, race", "unfinished after 1 visit, 1-0 (cut off)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ReplayListing listing = listingOf(c.text);
        ASSERT_TRUE(listing.isPlayable()) << listing.problem;
        const ListingText text = listingText(listing);
        // The date comes first: "YYYY-MM-DD HH:MM  ".
        ASSERT_GE(text.heading.size(), 18u);
        // The date takes 10 characters, the time 5, and the spaces 1 and 2, which makes 18. The
        // size check above comes first because substr throws when the start is past the end.
        EXPECT_EQ(text.heading.substr(18), c.heading);
        EXPECT_NE(text.detail.find(c.detail), std::string::npos) << text.detail;
    }
}

TEST(ReplayListing, ListsWhatCannotBePlayedWithTheLineAndTheReason)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"an empty file", "", "line 1: the file is empty"},
        {"garbage", "\x89PNG\r\n\x1a\n\x00\x01", "line 1: not a replay"},
        {"a later version", "velmora-replay 9\n" + kUpdate, "line 1: version 9"},
        {"a header cut off in a match", "velmora-replay 1 match bo", "line 1: not a match"},
        {"a bad update", "velmora-replay 1 match player\n" + kUpdate + "fast 0 0 0 0 0\n",
         "line 3: "},
        {"a visit line on the free table", "velmora-replay 1\nvisit 1 score 0 0\n",
         "line 2: a visit's line is read only in the recording of a match"},
        {"a visit numbered 0", "velmora-replay 1 match player\nvisit 0 score 0 0\n",
         "line 2: a visit's line reads"},
        {"a score past the highest", "velmora-replay 1 match player\nvisit 1 score 100 0\n",
         "line 2: a visit's line reads"},
        {"a score with a leading zero", "velmora-replay 1 match player\nvisit 1 score 01 0\n",
         "line 2: a visit's line reads"},
        {"an empty result", "velmora-replay 1 match player\nvisit 1 score 1 0 over \n",
         "line 2: a visit's line reads"},
        {"a result with a control byte",
         "velmora-replay 1 match player\nvisit 1 score 1 0 over You\x1b win\n",
         "line 2: a visit's line reads"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ReplayListing listing = listingOf(c.text);
        ASSERT_FALSE(listing.isPlayable());
        EXPECT_NE(listing.problem.find(c.reason), std::string::npos) << listing.problem;
        EXPECT_EQ(listing.problem.find('\n'), std::string::npos);
        // Holds even where the header was good and a later line failed: the match already read
        // must not stay in the listing.
        EXPECT_FALSE(listing.match.has_value());
        EXPECT_EQ(listingText(listing).detail.rfind("Cannot be played: ", 0), 0u);
    }
}

TEST(ReplayListing, AVisitLineReadsBackAsWrittenAndALongResultIsCut)
{
    VisitNote note;
    note.number = 12;
    note.score = {8, 7};
    note.result = "You win 8-7";
    EXPECT_EQ(formatVisitLine(note), "visit 12 score 8 7 over You win 8-7");
    VisitNote back;
    ASSERT_EQ(parseVisitLine(formatVisitLine(note), back), "");
    EXPECT_EQ(back.number, 12);
    EXPECT_EQ(back.score, note.score);
    EXPECT_EQ(back.result, note.result);

    // The text is 30 characters over the limit. It must still make a valid line and come back at
    // exactly kLongestNotedResult, so a long result does not spoil the recording.
    note.result = std::string(kLongestNotedResult + 30, 'x');
    ASSERT_EQ(parseVisitLine(formatVisitLine(note), back), "");
    EXPECT_EQ(back.result.size(), kLongestNotedResult);
}

// Recordings are dated by their names. Two of them share the same time and differ only in the last
// number, and there 01 must come before 00.
TEST(ReplayListing, ListsAFolderNewestFirstWithTheFilesItCannotReadAndLeavesOthersOut)
{
    TemporaryDirectory directory;
    const std::string good = "velmora-replay 1 match player\n" + kUpdate;
    directory.write("20261218-073612-123-00.replay", good);
    // A header with no update after it still counts as playable, as checked below.
    directory.write("20261218-073612-123-01.replay", "velmora-replay 1 match bot hard\n");
    directory.write("20251231-235959-999-00.replay", "not a recording\n");
    directory.write("notes.txt", "not listed\n");
    // A file the player put there is dated by when it was written: now, the newest.
    directory.write("mine.replay", good);
    // A folder under the name of a recording cannot be read, and says so.
    std::filesystem::create_directory(directory.path("20240101-000000-000-00.replay"));

    const std::vector<ReplayListing> listed = listRecordings(directory.root().string() + "/");
    // Six entries were made and notes.txt is left out by its ending. The assertion also protects
    // the indexing below.
    ASSERT_EQ(listed.size(), 5u);
    const auto nameOf = [](const ReplayListing& listing)
    { return std::filesystem::path(listing.path).filename().string(); };
    EXPECT_EQ(nameOf(listed[0]), "mine.replay");
    EXPECT_EQ(nameOf(listed[1]), "20261218-073612-123-01.replay");
    EXPECT_EQ(nameOf(listed[2]), "20261218-073612-123-00.replay");
    EXPECT_EQ(nameOf(listed[3]), "20251231-235959-999-00.replay");
    EXPECT_EQ(nameOf(listed[4]), "20240101-000000-000-00.replay");
    EXPECT_TRUE(listed[0].isPlayable());
    EXPECT_TRUE(listed[1].isPlayable());
    EXPECT_NE(listed[3].problem.find("not a replay"), std::string::npos) << listed[3].problem;
    // The end of the message is the system's own text for trying to read a directory as a file.
    EXPECT_EQ(listed[4].problem, "cannot be read: Is a directory");
    EXPECT_NE(listingText(listed[4]).heading.find("20240101-000000-000-00.replay"),
              std::string::npos);

    // A folder that does not exist gives an empty list and must not throw.
    EXPECT_TRUE(listRecordings(directory.path("missing") + "/").empty());
}
