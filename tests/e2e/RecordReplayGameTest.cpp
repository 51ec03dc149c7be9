#include "e2e/RunningGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kEffectTimeout{5};
constexpr seconds kExitTimeout{10};
const std::string kCharged = "Charged! 1";
/// Updates with Space held before the charge is full; each prints one "Charging... " line and
/// every later one prints kCharged.
constexpr long kChargingUpdates = 100;

/// How many lines at the start of both are the same.
std::size_t commonStart(const std::vector<std::string>& first,
                        const std::vector<std::string>& second)
{
    const auto [end, unused] =
        std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    return static_cast<std::size_t>(end - first.begin());
}

long countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<long>(std::count(lines.begin(), lines.end(), line));
}

/// Updates with Space held in a recording's text: the second field of each update line.
long updatesWithSpaceHeld(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    long held = 0;
    while (std::getline(in, line) && !in.eof())
    {
        std::istringstream fields(line);
        std::string length;
        int space = 0;
        if (fields >> length >> space && space == 1)
            ++held;
    }
    return held;
}
} // namespace

TEST(RecordAndReplay, ASessionTypedWithRealKeysReplaysWithTheSameLinesOfPlay)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("session.replay");

    std::vector<std::string> played;
    {
        RunningGame game(sourceDirectory(), {"--record", path});
        ASSERT_TRUE(game.startUp());
        ASSERT_TRUE(game.grabFirstAimedFrame().second);
        // Drive the cube into the top-left pocket, which sends it back to its start; then turn
        // the aim, and charge and fire a shot.
        std::size_t from = game.process().lineCount();
        game.x().pressKey(XK_w);
        game.x().pressKey(XK_a);
        const bool cubeDropped = game.process().waitForLine("Respawn?", seconds(20), from);
        game.x().releaseKey(XK_w);
        game.x().releaseKey(XK_a);
        ASSERT_TRUE(cubeDropped) << game.trace();
        game.x().pressKey(XK_Left);
        std::this_thread::sleep_for(milliseconds(250));
        game.x().releaseKey(XK_Left);
        from = game.process().lineCount();
        game.x().pressKey(XK_space);
        const bool charged = game.process().waitForLine("Charging... 0.5", kEffectTimeout, from);
        game.x().releaseKey(XK_space);
        ASSERT_TRUE(charged) << game.trace();
        // Let the shot run and the table settle a while.
        std::this_thread::sleep_for(seconds(4));
        ASSERT_TRUE(game.closeCleanly());
        played = game.process().lines();
    }

    RunningGame replay(sourceDirectory(), {"--replay", path});
    ASSERT_TRUE(replay.startUp());
    // The replay takes as long as the session did; the keys of play typed now must change
    // nothing (Space is the replay's pause while it plays).
    replay.x().pressKey(XK_Left);
    std::this_thread::sleep_for(milliseconds(300));
    replay.x().releaseKey(XK_Left);
    ASSERT_TRUE(replay.process().waitForLine(played.back(), seconds(30), played.size() - 1))
        << replay.trace();
    ASSERT_TRUE(replay.closeCleanly());

    const std::vector<std::string> replayed = replay.process().lines();
    ASSERT_GE(replayed.size(), played.size());
    EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + played.size()), played)
        << "session:\n"
        << formatLines(played) << "replay:\n"
        << formatLines(replayed);
    EXPECT_EQ(replay.process().errorOutput().find("velmora:"), std::string::npos)
        << replay.process().errorOutput();
}

TEST(RecordAndReplay, AKilledRecordersFileReplaysAllButAboutItsLastSecond)
{
    TemporaryDirectory directory;
    const std::string path = directory.path("killed.replay");

    std::vector<std::string> played;
    {
        RunningGame game(sourceDirectory(), {"--record", path});
        ASSERT_TRUE(game.startUp());
        ASSERT_TRUE(game.grabFirstAimedFrame().second);
        // Hold Space past full charge: from then on every update prints one line.
        game.x().pressKey(XK_space);
        ASSERT_TRUE(game.process().waitForLine(kCharged, seconds(10))) << game.trace();
        std::this_thread::sleep_for(seconds(3));
        game.process().kill();
        played = game.process().lines();
    }
    const std::string text = readWholeFile(path);
    const long held = updatesWithSpaceHeld(text);
    const long playedCharged = countOf(played, kCharged);
    // Every update with Space held reached the file but those of about the last second.
    ASSERT_GT(held, kChargingUpdates);
    EXPECT_LE(playedCharged - (held - kChargingUpdates), 61) << "updates lost";

    RunningGame replay(sourceDirectory(), {"--replay", path});
    ASSERT_TRUE(replay.startUp());
    ASSERT_TRUE(replay.process().waitForLine(kCharged, seconds(10))) << replay.trace();
    // After the recording, the keyboard, with Space up, fires the shot: the charge lines end.
    std::size_t count = 0;
    for (int i = 0; i < 100; ++i)
    {
        std::this_thread::sleep_for(milliseconds(100));
        const std::size_t now =
            static_cast<std::size_t>(countOf(replay.process().lines(), kCharged));
        if (now == count && i > 40)
            break;
        count = now;
    }
    ASSERT_TRUE(replay.closeCleanly());

    const std::vector<std::string> replayed = replay.process().lines();
    EXPECT_EQ(countOf(replayed, kCharged), held - kChargingUpdates);
    const std::size_t lastCharged = static_cast<std::size_t>(
        std::find(replayed.rbegin(), replayed.rend(), kCharged).base() - replayed.begin());
    EXPECT_GE(commonStart(played, replayed), lastCharged) << "session:\n"
                                                          << formatLines(played) << "replay:\n"
                                                          << formatLines(replayed);
    // A kill can catch the recorder part-way through a line, which is left out with a warning.
    const bool cutOff = !text.empty() && text.back() != '\n';
    EXPECT_EQ(replay.process().errorOutput().find("is cut off") != std::string::npos, cutOff)
        << replay.process().errorOutput();
}

TEST(RecordAndReplay, DuringAReplayOnlyTabActsAndAtItsEndTheKeyboardTakesOver)
{
    TemporaryDirectory directory;
    std::string text = "velmora-replay 1\n";
    // Four seconds of play with no key held.
    for (int i = 0; i < 200; ++i)
        text += "0.02 0 0 0 0 0\n";
    const std::string path = directory.write("idle.replay", text);

    RunningGame game(sourceDirectory(), {"--replay", path});
    ASSERT_TRUE(game.startUp());
    const auto [plain, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown);
    const std::size_t from = game.process().lineCount();

    // The aim held from early in the replay turns nothing while the replay lasts (Space would
    // pause it).
    game.x().pressKey(XK_Right);
    const PixelRect leftWall = RunningGame::worldArea(plain, -4.2f, -2.4f, -3.8f, -1.2f);
    game.x().tapKey(XK_Tab);
    const auto [overlaid, drawn] =
        game.grabUntil([&plain = plain, &leftWall](const Frame& frame)
                       { return frame.countDifferences(plain, leftWall) > 500; },
                       kEffectTimeout);
    EXPECT_TRUE(drawn) << "Tab drew no overlay during the replay";
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(game.process().lineCount(), from) << game.trace();

    // Once the replay is over the held keys act: the aim turns off the rack, and Space charges.
    const PixelRect band = aimLineBand(plain);
    const int onTheRack = plain.count(band, kAimRed);
    const auto [turned, moved] =
        game.grabUntil([&band, onTheRack](const Frame& frame)
                       { return frame.count(band, kAimRed) < onTheRack / 2; },
                       milliseconds(8000));
    EXPECT_TRUE(moved) << "the held aim did not act once the replay was over";
    game.x().releaseKey(XK_Right);
    game.x().pressKey(XK_space);
    EXPECT_TRUE(game.process().waitForLine("Charging... 0.01", seconds(8), from)) << game.trace();
    game.x().releaseKey(XK_space);
    EXPECT_TRUE(game.closeCleanly());
}

TEST(RecordingFiles, EveryUnusableFileIsRefusedWithOneLineAndCodeTwoBeforeAnyWindow)
{
    TemporaryDirectory directory;
    const std::string good = directory.write("good.replay", "velmora-replay 1\n0.02 0 0 0 0 0\n");
    std::string unwritable = "/sys/velmora.replay";
    if (geteuid() != 0)
    {
        // Permissions do not stop the superuser; the kernel's own folders stop everyone.
        mkdir(directory.path("locked").c_str(), 0555);
        unwritable = directory.path("locked/play.replay");
    }
    struct Refusal
    {
        const char* what;
        std::vector<std::string> arguments;
        /// Pieces the one line must hold: the file and, for a bad line, its number.
        std::vector<std::string> mentions;
    };
    const auto replayOf = [&](const std::string& name, const std::string& text)
    { return directory.write(name, text); };
    const std::vector<Refusal> refusals = {
        {"a missing replay",
         {"--replay", directory.path("missing.replay")},
         {directory.path("missing.replay")}},
        {"a replay that is a directory", {"--replay", directory.path("")}, {"Is a directory"}},
        {"an empty replay", {"--replay", replayOf("empty.replay", "")}, {"empty.replay: line 1"}},
        {"a picture given as a replay",
         {"--replay", replayOf("picture.replay", "\x89PNG\r\n\x1a\n")},
         {"picture.replay: line 1"}},
        {"a replay of another version",
         {"--replay", replayOf("later.replay", "velmora-replay 2\n0.02 0 0 0 0 0\n")},
         {"later.replay: line 1"}},
        {"a line with a field missing",
         {"--replay", replayOf("short.replay", "velmora-replay 1\n0.02 0 0 0 0 0\n0.02 0 0 0 0\n")},
         {"short.replay: line 3"}},
        {"a field that is not a number",
         {"--replay", replayOf("word.replay", "velmora-replay 1\n0.02 0 zero 0 0 0\n")},
         {"word.replay: line 2"}},
        {"an endless update",
         {"--replay", replayOf("inf.replay", "velmora-replay 1\ninf 0 0 0 0 0\n")},
         {"inf.replay: line 2"}},
        {"an update of no time",
         {"--replay", replayOf("zero.replay", "velmora-replay 1\n0 0 0 0 0 0\n")},
         {"zero.replay: line 2"}},
        {"an update too short for the world to step",
         {"--replay", replayOf("tiny.replay", "velmora-replay 1\n1.40129846e-45 0 0 0 0 0\n")},
         {"tiny.replay: line 2", "at least 0.001 s"}},
        {"an update longer than a day",
         {"--replay", replayOf("ages.replay", "velmora-replay 1\n90000 0 0 0 0 0\n")},
         {"ages.replay: line 2", "at most 86400 s"}},
        {"a replay whose name and field hold terminal escape sequences",
         {"--replay",
          replayOf("\x1b[31mred.replay", "velmora-replay 1\n\x1b]0;title\x07 0 0 0 0 0\n")},
         {"\\x1b[31mred.replay: line 2", "\"\\x1b]0;title\\x07\""}},
        {"Space neither held nor up",
         {"--replay", replayOf("space.replay", "velmora-replay 1\n0.02 2 0 0 0 0\n")},
         {"space.replay: line 2"}},
        {"a move no key makes",
         {"--replay", replayOf("move.replay", "velmora-replay 1\n0.02 0 0.5 0 0 0\n")},
         {"move.replay: line 2"}},
        {"a rotation no key makes",
         {"--replay", replayOf("turn.replay", "velmora-replay 1\n0.02 0 0 0 2 0\n")},
         {"turn.replay: line 2"}},
        {"an aim step no key makes",
         {"--replay", replayOf("aim.replay", "velmora-replay 1\n0.02 0 0 0 0 0.1\n")},
         {"aim.replay: line 2"}},
        {"a recording into a missing folder",
         {"--record", directory.path("no/such/folder.replay")},
         {directory.path("no/such/folder.replay"), "No such file or directory"}},
        {"a recording onto a directory", {"--record", directory.path("")}, {"Is a directory"}},
        {"a recording where writing is not allowed", {"--record", unwritable}, {unwritable}},
        {"a good replay recorded to nowhere",
         {"--replay", good, "--record", directory.path("no/such/folder.replay")},
         {directory.path("no/such/folder.replay")}},
    };

    IdleXServer server;
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        GameProcess game(LaunchOptions{gameBinary(), sourceDirectory(), server.displayName(),
                                       refusal.arguments});
        const std::optional<ExitStatus> status = game.waitForExit(kExitTimeout);
        ASSERT_TRUE(status.has_value()) << "still running: a window may have opened";
        EXPECT_TRUE(status->isCleanExit(2)) << status->describe();
        // Nothing was started: not even the first line of a start-up.
        EXPECT_TRUE(game.lines().empty()) << formatLines(game.lines());
        std::string error;
        for (int i = 0; i < 50 && (error = game.errorOutput()).empty(); ++i)
            std::this_thread::sleep_for(milliseconds(20));
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(error.rfind("velmora: ", 0), 0u) << error;
        // Nothing from the file reaches the terminal raw: its one line break is its end.
        const std::string line = error.substr(0, error.find('\n'));
        EXPECT_EQ(std::find_if(line.begin(), line.end(),
                               [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
                  line.end())
            << error;
        for (const std::string& mention : refusal.mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << error;
    }
}
