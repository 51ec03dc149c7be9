/*
 * Replays each recording in kGoldenRecordings and compares the outcome with two stored files that
 * share its base name: ".stdout" holds the printed lines, ".state" the final bodies and the game's
 * values. Unreadable expectations or a failed replay stop the test at once, as nothing after them
 * could be compared. A difference in the printed lines does not, so one run can report both the
 * lines and the bodies that changed.
 */
#include "support/GoldenRecording.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// The text of `path`; false when it cannot be read.
bool readFile(const std::string& path, std::string& text)
{
    // Binary mode hands over the bytes as stored, so a carriage return in an expectations file
    // stays in its line and shows up as a difference.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Line ends are dropped, and one at the very end adds no empty line: "a\nb\n" and "a\nb" both give
// two lines, and an empty text gives none.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// The first line that differs, with its number, or an empty string when none does.
std::string firstLineDifference(const std::vector<std::string>& expected,
                                const std::vector<std::string>& got)
{
    for (std::size_t i = 0; i < expected.size() || i < got.size(); ++i)
    {
        const std::string want = i < expected.size() ? "\"" + expected[i] + "\"" : "no line";
        const std::string have = i < got.size() ? "\"" + got[i] + "\"" : "no line";
        if (want != have)
            return "line " + std::to_string(i + 1) + " of " + std::to_string(expected.size()) +
                   ": expected " + want + ", got " + have;
    }
    return "";
}

std::string regenerateHint()
{
    return "\n(if the change is meant, write the expectations again with velmora-golden, see "
           "docs/contributing.md, and say why in the commit)";
}

} // namespace

/// Names the recording in GoogleTest's messages instead of dumping its bytes.
void PrintTo(const GoldenRecording& recording, std::ostream* out)
{
    *out << recording.name;
}

namespace
{
class GoldenRecordingTest : public ::testing::TestWithParam<GoldenRecording>
{
};
} // namespace

TEST_P(GoldenRecordingTest, ReplaysToTheExpectedLinesAndBodies)
{
    const GoldenRecording& recording = GetParam();
    const std::string base = std::string(kGoldenDirectory) + recording.name;
    SCOPED_TRACE("recording " + base + ".replay (" + recording.covers + ")");

    std::string expectedOutput;
    std::string expectedState;
    ASSERT_TRUE(readFile(base + ".stdout", expectedOutput)) << "cannot read " << base << ".stdout";
    ASSERT_TRUE(readFile(base + ".state", expectedState)) << "cannot read " << base << ".state";
    std::vector<std::string> expectedValues;
    std::string stateError;
    const std::vector<GoldenBody> expectedBodies =
        parseStateFile(expectedState, expectedValues, stateError);
    ASSERT_TRUE(stateError.empty()) << base << ".state: " << stateError;

    const GoldenReplay replay = replayRecording(base + ".replay");
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    // An empty recording would test nothing but the starting table, so it counts as a failure.
    ASSERT_GT(replay.updates, 0u) << "the recording holds no update";

    const std::string lineDifference =
        firstLineDifference(splitLines(expectedOutput), replay.lines);
    EXPECT_TRUE(lineDifference.empty()) << "standard output differs from " << base << ".stdout at "
                                        << lineDifference << regenerateHint();

    // Every body: the same bodies in the same order, each with its expected hash and values.
    ASSERT_EQ(replay.state.bodies.size(), expectedBodies.size())
        << "the world holds another number of bodies than " << base << ".state" << regenerateHint();
    // The sizes were asserted equal above, so one index serves both lists.
    for (std::size_t i = 0; i < expectedBodies.size(); ++i)
    {
        const GoldenBody& expected = expectedBodies[i];
        const GoldenBody got = goldenBody(replay.state.bodies[i]);
        // Stops at the first wrong name: once the order has shifted, the bodies after it would be
        // compared with the wrong partners.
        ASSERT_EQ(got.name, expected.name) << "body " << i + 1 << " in the world's order";
        // Adds a failure without leaving the loop, so every body that differs is listed in one
        // run.
        if (got.hash != expected.hash || got.bits != expected.bits || got.awake != expected.awake)
            ADD_FAILURE() << expected.name << " ends elsewhere or otherwise (hash " << std::hex
                          << got.hash << ", expected " << expected.hash << std::dec
                          << "):\n  expected " << describeBits(expected.bits)
                          << (expected.awake ? ", awake" : ", asleep") << "\n  got      "
                          << describeBits(got.bits) << (got.awake ? ", awake" : ", asleep")
                          << regenerateHint();
    }
    EXPECT_EQ(gameValueLines(replay.state), expectedValues)
        << "the game's values differ from " << base << ".state" << regenerateHint();
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRecordingTest, ::testing::ValuesIn(kGoldenRecordings),
                         [](const ::testing::TestParamInfo<GoldenRecording>& info)
                         {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "a-b" becomes "a_b". Names must stay unique after the
                             // change: "a-b" beside "a_b" would clash.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
