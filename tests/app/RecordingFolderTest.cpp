/*
 * Checks where recordings are put, how they are named, how many are kept and what happens when
 * none can be made. The tests open writers through a RecordingFolder in a temporary directory,
 * then compare the names it lists, the files on disk and the text of its problem. Time comes from
 * a clock the tests move by hand, so the expected names can be written out in full. Output to
 * std::cerr is caught where a failure is expected to be told there.
 */
#include "app/RecordingFolder.hpp"

#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// Captures everything written to std::cerr while it lives.
class ErrorCapture
{
public:
    // Swaps the stream's buffer and keeps the old one, which the destructor puts back before
    // `buffer` dies; otherwise std::cerr would go on writing into a destroyed buffer.
    ErrorCapture() : previous(std::cerr.rdbuf(buffer.rdbuf())) {}
    ~ErrorCapture() { std::cerr.rdbuf(previous); }
    // A copy would restore the old buffer a second time, and at the wrong moment, so copying is
    // ruled out.
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(buffer.str());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

private:
    // Must stay declared before `previous`: members are built in declaration order, and the
    // initialiser of `previous` already hands this stream's buffer to std::cerr.
    std::ostringstream buffer;
    std::streambuf* previous;
};

using std::chrono::milliseconds;
using std::chrono::system_clock;

const std::string kHeader = "velmora-replay 1 match player";

/// A clock that stands still at 2026-12-18 07:36:12.123 UTC until moved.
struct StillClock
{
    system_clock::time_point now = system_clock::from_time_t(1797579372) + milliseconds(123);
    RecordingFolder::Clock clock()
    {
        // Captures the object and not the time, so a folder sees later changes to `now`. The
        // StillClock must therefore outlive the folder and stay where it is.
        return [this] { return now; };
    }
};

// File names without their folder, in the order recordings() gives them; nothing is sorted here,
// so the comparisons also check that order.
std::vector<std::string> namesIn(const RecordingFolder& folder)
{
    std::vector<std::string> names;
    for (const std::string& path : folder.recordings())
        names.push_back(std::filesystem::path(path).filename().string());
    return names;
}
} // namespace

TEST(RecordingFolder, FollowsXdgDataHomeOrElseHomeAndPassesOverPathsThatAreNotAbsolute)
{
    // An unset, empty or relative dataHome falls back to home, and a relative or unset home then
    // leaves no folder. "/data" and "/data/" must give the same path, with one slash between the
    // parts and one at the end.
    const struct
    {
        const char* dataHome;
        const char* home;
        std::optional<std::string> folder;
    } cases[] = {
        {"/data", "/home/sam", "/data/velmora/recordings/"},
        {"/data/", "/home/sam", "/data/velmora/recordings/"},
        {nullptr, "/home/sam", "/home/sam/.local/share/velmora/recordings/"},
        {"", "/home/sam", "/home/sam/.local/share/velmora/recordings/"},
        {"data", "/home/sam", "/home/sam/.local/share/velmora/recordings/"},
        {"data", "home", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordingsFolder(c.dataHome, c.home), c.folder)
            << (c.dataHome ? c.dataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(RecordingFolder, NamesSortByTimeNeverCollideAndReadBackAsTheirMoment)
{
    TemporaryDirectory directory;
    StillClock clock;
    // Neither "a" nor "b" exists yet, so opening the first recording depends on both levels being
    // made.
    RecordingFolder folder(directory.path("a/b") + "/", 10, clock.clock());
    // Two in the same millisecond, then one a second later, then one the day before.
    std::vector<std::unique_ptr<ReplayWriter>> open;
    open.push_back(folder.open(kHeader));
    open.push_back(folder.open(kHeader));
    clock.now += std::chrono::seconds(1);
    open.push_back(folder.open(kHeader));
    for (const auto& writer : open)
        ASSERT_TRUE(writer && writer->isOpen());
    // The last two digits count up within one millisecond: 00 and 01 at 07:36:12.123, then 00
    // again a second later.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"20261218-073612-123-00.replay",
                                                         "20261218-073612-123-01.replay",
                                                         "20261218-073613-123-00.replay"}));
    open.clear();
    EXPECT_EQ(readWholeFile(folder.recordings().front()), kHeader + "\n");

    system_clock::time_point when;
    ASSERT_TRUE(isRecordingName("20261218-073613-123-00.replay", &when));
    EXPECT_EQ(when, clock.now);
    // In turn: a one-digit counter, a trailing character, a letter in the date, month 13, a wrong
    // separator, and a name of another form altogether.
    for (const char* other : {"20261218-073613-123-0.replay", "20261218-073613-123-00.replay~",
                              "2026121a-073613-123-00.replay", "20261318-073613-123-00.replay",
                              "20261218_073613-123-00.replay", "mine.replay"})
        EXPECT_FALSE(isRecordingName(other)) << other;
}

TEST(RecordingFolder, KeepsTheNewestNOfItsOwnAndNoneForZeroLeavingOtherFilesAlone)
{
    TemporaryDirectory directory;
    StillClock clock;
    const std::string path = directory.path("recordings") + "/";
    std::filesystem::create_directories(path);
    directory.write("recordings/mine.replay", kHeader + "\n");
    {
        RecordingFolder folder(path, 3, clock.clock());
        // The clock moves before each open, so the five names run from 07:37 to 07:41. With a
        // limit of 3, those of 07:39, 07:40 and 07:41 remain.
        for (int i = 0; i < 5; ++i)
        {
            clock.now += std::chrono::minutes(1);
            EXPECT_TRUE(folder.open(kHeader)) << i;
        }
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"20261218-073912-123-00.replay",
                                                             "20261218-074012-123-00.replay",
                                                             "20261218-074112-123-00.replay"}));
    }
    {
        RecordingFolder none(path, 0, clock.clock());
        EXPECT_EQ(none.open(kHeader), nullptr);
        EXPECT_TRUE(namesIn(none).empty());
        EXPECT_TRUE(none.problem().empty()) << "keeping none is not a problem";
    }
    EXPECT_TRUE(std::filesystem::exists(path + "mine.replay"));
}

TEST(RecordingFolder, AFolderThatCannotBeMadeIsSaidOnceAndPlayGoesOnUnrecorded)
{
    TemporaryDirectory directory;
    // A file stands where the folder would go.
    directory.write("data", "");
    RecordingFolder folder(recordingsFolder(directory.path("data").c_str(), nullptr), 50);
    std::vector<std::string> told;
    folder.setNotice([&told](const std::string& line) { told.push_back(line); });
    ErrorCapture errors;
    EXPECT_EQ(folder.open(kHeader), nullptr);
    EXPECT_EQ(folder.open(kHeader), nullptr);
    // A different message after the first failure is kept back as well: `told` still holds one
    // line.
    folder.say("velmora: cannot write the recording: No space left on device");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("velmora: cannot make the recordings folder " + directory.path("data") +
                                "/velmora/recordings/: ",
                            0),
              0u)
        << told[0];
    EXPECT_NE(told[0].find("; matches are not recorded"), std::string::npos);
    EXPECT_EQ(errors.lines(), told);
    EXPECT_EQ(folder.problem(), told[0]);

    RecordingFolder nowhere(std::nullopt, 50);
    EXPECT_EQ(nowhere.open(kHeader), nullptr);
    EXPECT_NE(nowhere.problem().find("neither XDG_DATA_HOME nor HOME"), std::string::npos);
}

TEST(RecordingFolder, ANameAnotherFileHoldsIsPassedOverAndThatFileLeftAlone)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("recordings") + "/";
    std::filesystem::create_directories(path);
    StillClock clock;
    const std::string taken = path + recordingName(clock.now, 0);
    // A link to /dev/null would open without an error and swallow the recording, so a name counts
    // as taken even when writing to it would work. The writer must move on to counter 1.
    std::filesystem::create_symlink("/dev/null", taken);
    RecordingFolder folder(path, 50, clock.clock());
    const std::unique_ptr<ReplayWriter> writer = folder.open(kHeader);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->path(), path + recordingName(clock.now, 1));
    EXPECT_TRUE(std::filesystem::is_symlink(taken));
}
