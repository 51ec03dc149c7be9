/*
 * Checks how the text of a recording becomes updates, rebuilt tables and match details, and how
 * faulty input is reported. Most cases hand text straight to parseReplay with a made-up file name;
 * readReplay is used where the file itself matters, as with missing, locked, endless or oversized
 * ones. Two outcomes are kept apart: an error leaves no updates at all, while a last line without
 * its line end gives a warning and keeps what came before it. Line numbers in both kinds of
 * message start at 1 with the header.
 */
#include "app/ReplayFile.hpp"

#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::string kHeader = "velmora-replay 1\n";
// The fields are the length in seconds, Space, move x, move y, rotation and aim delta, parted by
// single spaces.
const std::string kGoodLine = "0.0166666675 0 0 0 0 0\n";

// Compares floats by their bits, which is stricter than ==: it tells 0 from -0. Copying with
// memcpy avoids reading a float through a pointer of another type, which the language leaves
// undefined.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// A recording that cannot be played, and where and why.
struct BadRecording
{
    const char* what;
    std::string text;
    int line;
    /// A piece of the message that tells the reason.
    const char* reason;
};
} // namespace

TEST(ReplayFile, RefusesEveryRecordingTheKeyboardCouldNotHaveMadeNamingTheFileAndTheLine)
{
    // The cases near a limit are chosen to miss it narrowly. 86400.01 is still above 86400 after
    // rounding to a float, as the floats there lie 1/128 apart and the nearest is 86400.0078125.
    // The tiniest float must be refused for being under 0.001, whereas 1e60 does not fit a float
    // at all and is out of range. An aim delta of 0.0025 fails under versions 1 and 2, but version
    // 3 takes angles other than the key steps and refuses -3.2, which is past a half turn.
    const std::vector<BadRecording> cases = {
        {"an empty file", "", 1, "empty"},
        {"another kind of file", "P6 1200 900 255\n" + kGoodLine, 1, "not a replay"},
        {"a header with a space too many", "velmora-replay  1\n" + kGoodLine, 1, "version"},
        {"a later version", "velmora-replay 2\n" + kGoodLine, 1, "version 2"},
        {"a match without its mode", "velmora-replay 1 match\n" + kGoodLine, 1, "version 1 match"},
        {"a match of no known mode", "velmora-replay 1 match bot-bot\n" + kGoodLine, 1,
         "not a match"},
        {"a bot without its level", "velmora-replay 1 match bot\n" + kGoodLine, 1, "not a match"},
        {"a level no bot has", "velmora-replay 1 match bots expert\n" + kGoodLine, 1,
         "not a match"},
        {"two players with a level", "velmora-replay 1 match player normal\n" + kGoodLine, 1,
         "not a match"},
        {"a match with a space too many", "velmora-replay 1 match  bot normal\n" + kGoodLine, 1,
         "not a match"},
        {"too few fields", kHeader + kGoodLine + "0.0166666675 0 0 0 0\n", 3, "found 5"},
        {"too many fields", kHeader + "0.0166666675 0 0 0 0 0 0\n", 2, "found 7"},
        {"an empty line", kHeader + kGoodLine + "\n" + kGoodLine, 3, "empty"},
        {"two spaces between fields", kHeader + "0.0166666675  0 0 0 0 0\n", 2, "single spaces"},
        {"a space at the end", kHeader + "0.0166666675 0 0 0 0 0 \n", 2, "single spaces"},
        {"tabs between fields", kHeader + "0.0166666675\t0\t0\t0\t0\t0\n", 2, "found 1"},
        {"a length that is a word", kHeader + "fast 0 0 0 0 0\n", 2, "not a number"},
        {"a length with a unit", kHeader + "0.0166s 0 0 0 0 0\n", 2, "not a number"},
        {"a length out of range", kHeader + "1e60 0 0 0 0 0\n", 2, "out of range"},
        {"an infinite length", kHeader + "inf 0 0 0 0 0\n", 2, "finite"},
        {"a length that is not a number", kHeader + "nan 0 0 0 0 0\n", 2, "finite"},
        {"a zero length", kHeader + kGoodLine + kGoodLine + "0 0 0 0 0 0\n", 4, "at least 0.001"},
        {"a negative length", kHeader + "-0.0166 0 0 0 0 0\n", 2, "at least 0.001"},
        {"the shortest float as a length", kHeader + "1.40129846e-45 0 0 0 0 0\n", 2,
         "at least 0.001"},
        {"a length just under 1 ms", kHeader + "0.000999 0 0 0 0 0\n", 2, "at least 0.001"},
        {"a length just over one day", kHeader + "86400.01 0 0 0 0 0\n", 2, "at most 86400"},
        {"a length of ages", kHeader + "3e38 0 0 0 0 0\n", 2, "at most 86400"},
        {"Space as a word", kHeader + "0.0166 yes 0 0 0 0\n", 2, "not a number"},
        {"Space held twice", kHeader + "0.0166 2 0 0 0 0\n", 2, "Space must be 0 or 1"},
        {"Space half held", kHeader + "0.0166 0.5 0 0 0 0\n", 2, "Space must be 0 or 1"},
        {"a move faster than the keys", kHeader + "0.0166 0 2 0 0 0\n", 2, "move x"},
        {"a move between the keys", kHeader + "0.0166 0 0 -0.5 0 0\n", 2, "move y"},
        {"a move that is not a number", kHeader + "0.0166 0 0 nan 0 0\n", 2, "move y"},
        {"a rotation the keys do not give", kHeader + "0.0166 0 0 0 3 0\n", 2, "rotation"},
        {"a rotation of a whole turn", kHeader + "0.0166 0 0 0 -6.2831855 0\n", 2, "rotation"},
        {"an aim step too large", kHeader + "0.0166 0 0 0 0 0.05\n", 2, "aim delta"},
        {"an aim step close to the key's", kHeader + "0.0166 0 0 0 0 0.0251\n", 2, "aim delta"},
        {"an aim step as a word", kHeader + "0.0166 0 0 0 0 left\n", 2, "not a number"},
        {"a fine aim in a match of the keys' aims",
         "velmora-replay 1 match player\n" + kGoodLine + "0.0166 0 0 0 0 0.0025\n", 3,
         "the aim delta must be -0.025, 0 or 0.025"},
        {"a fine aim in a network match of the keys' aims",
         "velmora-replay 2 network rules race names 1 A 1 B\n0.0166 0 0 0 0 0.0025\n", 2,
         "aim delta"},
        {"an aim past a half turn", "velmora-replay 3\n" + kGoodLine + "0.0166 0 0 0 0 -3.2\n", 3,
         "the aim delta must be a finite angle"},
        {"a move between the keys beside any aim",
         "velmora-replay 3 match player\n"
         "0.0166 0 0.5 0 0 0.0025\n",
         2, "move x"},
        {"version 3 of no known match", "velmora-replay 3 match bots\n" + kGoodLine, 1,
         "not a match"},
    };
    for (const BadRecording& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const ReplayReading reading = parseReplay(bad.text, "trick.replay");
        EXPECT_TRUE(reading.updates.empty());
        const std::string where = "trick.replay: line " + std::to_string(bad.line) + ": ";
        EXPECT_NE(reading.error.find(where), std::string::npos) << reading.error;
        EXPECT_NE(reading.error.find(bad.reason), std::string::npos) << reading.error;
        // The message must stay on one line, even though the text it reports on holds line ends.
        EXPECT_EQ(reading.error.find('\n'), std::string::npos) << reading.error;
    }
}

TEST(ReplayFile, ReadsEveryValueTheKeysGiveExactly)
{
    // The first two lines use opposite signs for x, y, rotation and aim, so a swapped pair of
    // fields or a lost sign shows up. The third ends in \r\n and writes its length with an
    // exponent; both must be accepted.
    const std::string text = kHeader + "0.0166666675 1 -1 1 -5 -0.025\n" + "0.25 0 1 -1 5 0.025\n" +
                             "1e-3 0 0 0 0 0\r\n" + "86400 0 0 0 0 0\n";
    const ReplayReading reading = parseReplay(text, "keys.replay");
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_TRUE(reading.warning.empty());
    ASSERT_EQ(reading.updates.size(), 4u);

    const UpdateInput& first = reading.updates[0];
    // Nine significant digits are enough to name one particular float, so the decimal text must
    // come back as exactly kUpdateInterval. A replay that is to end like the game it recorded
    // depends on this.
    EXPECT_EQ(bitsOf(first.seconds), bitsOf(kUpdateInterval));
    EXPECT_TRUE(first.spaceHeld);
    EXPECT_EQ(first.move.x, -1.0f);
    EXPECT_EQ(first.move.y, 1.0f);
    EXPECT_EQ(first.rotation, -5.0f);
    EXPECT_EQ(bitsOf(first.aimDelta), bitsOf(-0.025f));

    const UpdateInput& second = reading.updates[1];
    EXPECT_EQ(second.seconds, 0.25f);
    EXPECT_FALSE(second.spaceHeld);
    EXPECT_EQ(second.move.x, 1.0f);
    EXPECT_EQ(second.move.y, -1.0f);
    EXPECT_EQ(second.rotation, 5.0f);
    EXPECT_EQ(bitsOf(second.aimDelta), bitsOf(0.025f));

    // The shortest and the longest lengths a recording may hold.
    EXPECT_EQ(reading.updates[2].seconds, 1e-3f);
    // Both limits are inclusive: 0.001 and 86400 are read here, while 0.000999 and 86400.01 are
    // refused in the test above.
    EXPECT_EQ(reading.updates[3].seconds, 86400.0f);
}

TEST(ReplayFile, ReadsAnyAimExactlyFromARecordingWhoseHeaderSaysSo)
{
    const std::string text = "velmora-replay 3 network rules race names 1 A 1 B\n"
                             "0.0166666675 0 0 0 0 0.0025\n"
                             "rebuild 7 table 1match 1\n"
                             "0.0166666675 1 1 0 5 -2.99999976\n"
                             "0.0166666675 0 0 0 0 0.025\n";
    const ReplayReading reading = parseReplay(text, "fine.replay");
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    // The version in the header decides this, not the aims found: the last update holds a plain
    // key step of 0.025 and is read under the same rule.
    EXPECT_EQ(reading.aims, AimRange::AnyAngle);
    ASSERT_TRUE(reading.match && reading.match->networkNames);
    ASSERT_EQ(reading.updates.size(), 3u);
    EXPECT_EQ(bitsOf(reading.updates[0].aimDelta), bitsOf(0.0025f));
    // -2.99999976 is the float next to -3, so a reader that lost a single bit would return -3 and
    // fail here.
    EXPECT_EQ(bitsOf(reading.updates[1].aimDelta), bitsOf(-2.99999976f));
    EXPECT_EQ(bitsOf(reading.updates[2].aimDelta), bitsOf(0.025f));
    EXPECT_EQ(reading.rebuilds.size(), 1u) << "version 3 of a network match holds its rebuilds";
    EXPECT_EQ(parseReplay(kHeader + kGoodLine, "keys.replay").aims, AimRange::KeySteps);
}

TEST(ReplayFile, PlaysACutOffFileUpToItsLastCompleteLineWithAWarning)
{
    // The second piece has all six fields and is still left out. Without a line end nobody can
    // tell whether the last field was complete: its "0" might be the start of "0.025".
    for (const std::string& cut : {std::string("0.0166"), std::string("0.0166666675 1 0 0 0 0")})
    {
        SCOPED_TRACE(cut);
        const std::string text = kHeader + kGoodLine + "0.02 1 0 0 0 0\n" + cut;
        const ReplayReading reading = parseReplay(text, "killed.replay");
        EXPECT_TRUE(reading.error.empty()) << reading.error;
        ASSERT_EQ(reading.updates.size(), 2u);
        EXPECT_TRUE(reading.updates[1].spaceHeld);
        EXPECT_NE(reading.warning.find("killed.replay: line 4 is cut off"), std::string::npos)
            << reading.warning;
        EXPECT_NE(reading.warning.find("the 2 updates"), std::string::npos) << reading.warning;
    }

    // A recorder killed before its first update leaves the header alone, which plays nothing.
    const ReplayReading headerOnly = parseReplay(kHeader, "early.replay");
    EXPECT_TRUE(headerOnly.error.empty()) << headerOnly.error;
    EXPECT_TRUE(headerOnly.warning.empty());
    EXPECT_TRUE(headerOnly.updates.empty());
}

TEST(ReplayFile, ReadsAFileAndRefusesOneThatCannotBeReadNamingItAndTheReason)
{
    TemporaryDirectory directory;
    const std::string good = directory.write("good.replay", kHeader + kGoodLine + kGoodLine);
    const ReplayReading reading = readReplay(good);
    EXPECT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_EQ(reading.updates.size(), 2u);

    // The name given to readReplay must reach the parser's message, so that a fault inside a file
    // is reported with both file and line.
    const ReplayReading bad = readReplay(directory.write("bad.replay", kHeader + "x\n"));
    EXPECT_NE(bad.error.find("bad.replay: line 2: "), std::string::npos) << bad.error;

    struct Unreadable
    {
        std::string path;
        const char* reason;
    };
    // The reasons are the system's own error texts. They cover failures on opening as well as on
    // reading, since a directory and /proc/self/mem can be opened on Linux and fail only when
    // read.
    std::vector<Unreadable> unreadable = {
        {directory.path("missing.replay"), "No such file or directory"},
        {directory.path(""), "Is a directory"},
        // Opens, but reading it fails.
        {"/proc/self/mem", "Input/output error"},
    };
    if (geteuid() != 0)
    {
        // Permissions do not stop the superuser.
        const std::string locked = directory.write("locked.replay", kHeader);
        // Takes away all permissions, the owner's too, so that opening the file fails for the user
        // running the test.
        chmod(locked.c_str(), 0);
        unreadable.push_back({locked, "Permission denied"});
    }
    for (const Unreadable& file : unreadable)
    {
        SCOPED_TRACE(file.path);
        const ReplayReading refused = readReplay(file.path);
        EXPECT_TRUE(refused.updates.empty());
        EXPECT_NE(refused.error.find(file.path), std::string::npos) << refused.error;
        EXPECT_NE(refused.error.find(file.reason), std::string::npos) << refused.error;
    }
}

TEST(ReplayFile, RepeatsWhatIsWrongWithControlBytesEscapedAndLongFieldsCut)
{
    const std::string longNumber(100000, '7');
    // Names and fields come from outside and end up on a terminal, which would act on raw escape
    // sequences. Control bytes and bytes that are not valid UTF-8 must therefore appear as \x and
    // two hex digits, while a valid accent stays as it is: in the third name c3 a9 is kept and the
    // stray 9b is escaped. A long field is cut after 40 characters and marked with "...", so the
    // 100000 digits cannot flood the message.
    const struct
    {
        const char* what;
        std::string text;
        std::string name;
        /// The whole message, as it must read.
        std::string error;
    } cases[] = {
        {"a field that clears the screen", kHeader + "\x1b[2J 0 0 0 0 0\n", "a.replay",
         "velmora: a.replay: line 2: the length is not a number: \"\\x1b[2J\""},
        {"a version that sets the window's title", "velmora-replay \x1b]0;pwned\x07\n", "a.replay",
         "velmora: a.replay: line 1: version \\x1b]0;pwned\\x07 cannot be read; this game reads "
         "version 1"},
        {"a name with a control byte and an accent", kHeader + "x 0 0 0 0 0\n",
         "caf\xc3\xa9\x9b.replay",
         "velmora: caf\xc3\xa9\\x9b.replay: line 2: the length is not a number: \"x\""},
        {"a field of a hundred thousand digits", kHeader + longNumber + " 0 0 0 0 0\n", "a.replay",
         "velmora: a.replay: line 2: the length is out of range: \"" + longNumber.substr(0, 40) +
             "...\""},
        {"a bad value with invalid UTF-8", kHeader + "0.02 0 0 0 0 \xff\n", "a.replay",
         "velmora: a.replay: line 2: the aim delta is not a number: \"\\xff\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseReplay(c.text, c.name).error, c.error);
    }

    // Warnings repeat the file name as well, so they need the same escaping as errors.
    const ReplayReading cut = parseReplay(kHeader + kGoodLine + "0.0", "\x1b[1m.replay");
    EXPECT_EQ(cut.warning.rfind("velmora: \\x1b[1m.replay: line 3 is cut off", 0), 0u)
        << cut.warning;
}

TEST(ReplayFile, RefusesAnEndlessOrOversizedSourceWithoutReadingItAll)
{
    // An endless source of bytes that are not a header is refused at its first line.
    const ReplayReading zeros = readReplay("/dev/zero");
    // The source never sends a line end or an end of file, so a reader waiting for either would
    // not return. It has to give up on the first line after a limited number of bytes.
    EXPECT_EQ(zeros.error.rfind("velmora: /dev/zero: line 1: not a replay", 0), 0u) << zeros.error;
    EXPECT_TRUE(zeros.updates.empty());

    // A file of the largest size is read in full; one byte more is refused at once, by its size.
    TemporaryDirectory directory;
    const auto sparseRecording = [&](const std::string& name, long long size)
    {
        const std::string path = directory.write(name, kHeader + kGoodLine);
        EXPECT_EQ(truncate(path.c_str(), size), 0);
        return path;
    };
    const ReplayReading largest =
        readReplay(sparseRecording("largest.replay", kLargestReplayBytes));
    EXPECT_TRUE(largest.error.empty()) << largest.error;
    // The update before the zeros survives, and the zeros themselves cause a warning and not an
    // error.
    EXPECT_EQ(largest.updates.size(), 1u);
    EXPECT_NE(largest.warning.find("line 3 is cut off"), std::string::npos) << largest.warning;

    // Differs from the accepted file by one byte, which pins the limit itself as allowed.
    const std::string tooLarge = sparseRecording("too-large.replay", kLargestReplayBytes + 1);
    const ReplayReading refused = readReplay(tooLarge);
    EXPECT_EQ(refused.error, "velmora: cannot read the replay " + tooLarge +
                                 ": it is larger than 64 MiB, the most a recording holds (10 "
                                 "hours of play)");
    EXPECT_TRUE(refused.updates.empty());
}

TEST(ReplayFile, ANetworkMatchsRecordingHoldsRebuiltTablesAtTheirPlaceAmongTheUpdates)
{
    // The number before each name is its length, which lets "Ann B" hold a space: 3 for "Sam", 5
    // for "Ann B".
    const std::string header = "velmora-replay 2 network rules eight-ball names 3 Sam 5 Ann B\n";
    // The 7 is the length of the table's text, "table 1"; all that follows on the line, "match 1",
    // is the match's. The two parts need no separator and may contain spaces.
    const std::string rebuild = "rebuild 7 table 1match 1\n";
    const std::string text = header + rebuild + kGoodLine + kGoodLine + rebuild + rebuild +
                             kGoodLine + "rebuild 3 tab" + "match 2\r\n";
    const ReplayReading reading = parseReplay(text, "net.replay");
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    EXPECT_TRUE(reading.warning.empty());
    ASSERT_TRUE(reading.match.has_value());
    ASSERT_TRUE(reading.match->networkNames.has_value());
    EXPECT_EQ((*reading.match->networkNames)[1], "Ann B");
    EXPECT_EQ(reading.updates.size(), 3u);
    ASSERT_EQ(reading.rebuilds.size(), 4u);
    // afterUpdates counts the updates read before the rebuild. One stands before any update, two
    // in a row after the second, and one after the third, hence 0, 2, 2, 3. Rebuilds at the same
    // place keep their order in the file.
    const std::size_t places[] = {0, 2, 2, 3};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(reading.rebuilds[i].afterUpdates, places[i]) << "rebuild " << i;
    EXPECT_EQ(reading.rebuilds[0].saved.table, "table 1");
    EXPECT_EQ(reading.rebuilds[0].saved.match, "match 1");
    EXPECT_EQ(reading.rebuilds[3].saved.table, "tab");
    // The line ended in \r\n, and the carriage return must not become part of the match's text.
    EXPECT_EQ(reading.rebuilds[3].saved.match, "match 2");

    // A rebuilt table cut off by a recorder killed while writing it is left out, as an update
    // would be.
    const ReplayReading cut = parseReplay(header + kGoodLine + "rebuild 7 tab", "cut.replay");
    // "tab" is shorter than the 7 characters announced, which would be an error on a finished
    // line. The missing line end makes it a cut-off line instead, and the update before it is
    // kept.
    EXPECT_TRUE(cut.error.empty()) << cut.error;
    EXPECT_EQ(cut.updates.size(), 1u);
    EXPECT_TRUE(cut.rebuilds.empty());
    EXPECT_NE(cut.warning.find("cut.replay: line 3 is cut off"), std::string::npos) << cut.warning;

    // In the control-byte case the table's text still has 7 characters, so the length fits and the
    // byte alone is at fault. Its literal is split after \x01 because the following 1 would
    // otherwise be read as another hex digit. "rebuild7" without its space is not taken for a
    // rebuild, so the line is judged as an update and found to have 4 fields.
    const std::vector<BadRecording> cases = {
        {"a rebuild in a game's recording", kHeader + kGoodLine + rebuild, 3,
         "read only in the recording of a network match (\"velmora-replay 2 network\")"},
        {"a rebuild in a match's recording", "velmora-replay 1 match player\n" + rebuild, 2,
         "read only in the recording of a network match"},
        {"a rebuild with no match", header + kGoodLine + "rebuild 7 table 1\n", 3, "no match"},
        {"a rebuild whose length runs over", header + "rebuild 70 table 1match 1\n", 2,
         "length does not fit"},
        {"a rebuild with a control byte", header + "rebuild 7 table\x01" + "1match 1\n", 2,
         "not printable"},
        {"a rebuild too long", header + "rebuild 1 t" + std::string(kLongestSavedTable, 'm') + "\n",
         2, "longer than"},
        {"a rebuild with no space", header + "rebuild7 table 1match 1\n", 2, "found 4"},
        {"a network match's bad update after a rebuild", header + rebuild + "0.02 0 0 0 0\n", 3,
         "found 5"},
    };
    for (const BadRecording& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        const ReplayReading reading = parseReplay(bad.text, "trick.replay");
        EXPECT_TRUE(reading.updates.empty());
        EXPECT_TRUE(reading.rebuilds.empty());
        const std::string where = "trick.replay: line " + std::to_string(bad.line) + ": ";
        EXPECT_NE(reading.error.find(where), std::string::npos) << reading.error;
        EXPECT_NE(reading.error.find(bad.reason), std::string::npos) << reading.error;
        EXPECT_EQ(reading.error.find('\n'), std::string::npos) << reading.error;
    }
}
