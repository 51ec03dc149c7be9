#include "e2e/RunningGame.hpp"
#include "menu/TitleMenu.hpp"
#include "support/StartupLines.hpp"
#include "support/TemporaryDirectory.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace
{
/// Where the title lists `label`, counted from its first row.
int titleRow(const char* label)
{
    const TitleMenu menu;
    const std::vector<MenuRow>& rows = menu.page().rows();
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        if (rows[row].label == label)
            return static_cast<int>(row);
    }
    ADD_FAILURE() << "the title has no row " << label;
    return 0;
}

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kLineTimeout{10};
constexpr milliseconds kScreenTimeout{5000};
/// Long enough for the spinners to turn by many pixels while a game plays.
constexpr milliseconds kStillFor{500};
constexpr seconds kExitTimeout{10};
/// The highlighted row's band (menu/PageDrawing.hpp).
constexpr Rgb kHighlight{240, 200, 80};
/// A page's rows as they stand in a window of the start size, where the menu's area is the
/// window's (menu/PageLayout.hpp): 800 x 64 pixels from (200, 300), one every 76 pixels.
/// Where the menu's area stands in the window: its scale, and how far it stands in from the left
/// between bars.
struct Placement
{
    float scale = 1.0f;
    int shiftX = 0;
};

/// The window pixel at (x, y) of the menu's area.
int pixelX(float x, Placement placed)
{
    return placed.shiftX + static_cast<int>(x * placed.scale);
}
int pixelY(float y, Placement placed)
{
    return static_cast<int>(y * placed.scale);
}

PixelRect rowArea(int row, Placement placed = {})
{
    const float top = 300.0f + 76.0f * static_cast<float>(row);
    return PixelRect{pixelX(200.0f, placed), pixelY(top, placed),
                     static_cast<int>(800.0f * placed.scale),
                     static_cast<int>(64.0f * placed.scale)};
}
/// Most of a lit row's band shows the highlight (at the start size, 800 x 64 pixels); the label
/// covers a little of it.
int litPixels(Placement placed)
{
    return static_cast<int>(30000.0f * placed.scale * placed.scale);
}

int rowCentreY(int row, Placement placed = {})
{
    return pixelY(300.0f + 76.0f * static_cast<float>(row) + 32.0f, placed);
}

/// Waits until row `row` of the page shown is the one highlighted, the menu's area standing in
/// the window as `placed` says.
::testing::AssertionResult showsHighlightOn(RunningGame& game, int row, Placement placed = {})
{
    const PixelRect area = rowArea(row, placed);
    const int lit = litPixels(placed);
    const auto [frame, found] = game.grabUntil([&area, lit](const Frame& shown)
                                               { return shown.count(area, kHighlight) > lit; },
                                               kScreenTimeout);
    if (found)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " is not highlighted: " << frame.count(area, kHighlight)
           << " pixels of the highlight\n"
           << game.trace();
}

/// Whether two frames `kStillFor` apart differ anywhere.
bool moves(RunningGame& game)
{
    const Frame before = game.grab();
    std::this_thread::sleep_for(kStillFor);
    const Frame after = game.grab();
    return before.countDifferences(after, PixelRect{0, 0, after.width(), after.height()}) > 0;
}

void tap(RunningGame& game, std::initializer_list<unsigned long> keys)
{
    for (const unsigned long key : keys)
    {
        game.x().tapKey(key);
        // Each key is drawn before the next comes, as a player's would be.
        std::this_thread::sleep_for(milliseconds(60));
    }
}

void clickRow(RunningGame& game, int row, Placement placed = {}, float x = 400.0f)
{
    game.x().movePointer(game.window(), pixelX(x, placed), rowCentreY(row, placed));
    std::this_thread::sleep_for(milliseconds(60));
    game.x().clickButton(1);
}

/// Lines `from` to the end equal the table's start-up lines followed by `then`.
::testing::AssertionResult startsTheTable(RunningGame& game, std::size_t from,
                                          const std::vector<std::string>& then)
{
    std::vector<std::string> expected = gameManagerStartupLines();
    expected.insert(expected.end(), then.begin(), then.end());
    const std::vector<std::string> lines = game.process().lines();
    if (lines.size() >= from + expected.size() &&
        std::equal(expected.begin(), expected.end(), lines.begin() + static_cast<long>(from)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "from line " << from << " the table did not start "
                                         << "as the command line starts it\n"
                                         << game.trace();
}

/// Waits until the file at `path` holds what `accept` takes; says what it held when it never did.
::testing::AssertionResult fileComesToHold(const std::string& path,
                                           const std::function<bool(const std::string&)>& accept)
{
    const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
    std::string held = readWholeFile(path);
    while (!accept(held) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(milliseconds(20));
        held = readWholeFile(path);
    }
    if (accept(held))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds:\n" << held;
}

/// Whether `text` holds `line` as one of its lines.
bool holdsLine(const std::string& text, const std::string& line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

/// How many times `text` holds `part`.
int timesIn(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// The notice line's band, between the title's balls and the first row, at the start size.
const PixelRect kNoticeBand{20, 262, 1160, 34};

::testing::AssertionResult exitsWithZero(RunningGame& game)
{
    const std::optional<ExitStatus> status = game.process().waitForExit(kExitTimeout);
    if (!status)
        return ::testing::AssertionFailure() << "still running\n" << game.trace();
    if (!status->isCleanExit(0))
        return ::testing::AssertionFailure() << status->describe() << "\n" << game.trace();
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(Menu, KeysStartTheBotsEightBallAndEscPausesItHeldStillUntilResumeAndBackToTheMenu)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    // The menu builds no table and prints nothing of its own.
    EXPECT_EQ(game.process().lines(), std::vector<std::string>{"begin program"});

    // Play the bot: Level, then Rules changed to eight-ball, and Enter starts.
    tap(game, {XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Down});
    ASSERT_TRUE(showsHighlightOn(game, 1));
    tap(game, {XK_Right, XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    EXPECT_TRUE(startsTheTable(game, 1, {"Visit 1: You to play"}));
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    // Eight-ball's one line, "Table open - your turn", and nothing where the race's score goes on.
    EXPECT_GT(
        aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.3f, -2.0f, 2.5f), Rgb{255, 255, 255}),
        100);
    EXPECT_EQ(
        aimed.count(RunningGame::worldArea(aimed, -1.6f, 2.3f, 4.4f, 2.5f), Rgb{255, 255, 255}), 0);
    ASSERT_TRUE(moves(game)) << "the spinners do not turn in play";

    // Esc: the pause, Resume highlighted, and the table holds still under it.
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    EXPECT_FALSE(moves(game)) << "the table moved under the pause";
    tap(game, {XK_Return});
    const auto [resumed, cleared] =
        game.grabUntil([](const Frame& frame) { return frame.count(rowArea(0), kHighlight) == 0; },
                       kScreenTimeout);
    EXPECT_TRUE(cleared) << game.trace();
    EXPECT_TRUE(moves(game)) << "the table did not play on after Resume";

    // Back to the menu, on the row it was left at, and Quit: Up goes round to it.
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    EXPECT_FALSE(moves(game)) << "the menu changed while nothing happened";
    tap(game, {XK_Up});
    ASSERT_TRUE(showsHighlightOn(game, titleRow(menuText::kQuit)));
    tap(game, {XK_Return});
    EXPECT_TRUE(exitsWithZero(game));
}

TEST(Menu, TheMouseStartsTheFreeTableAsTheGameWithoutOptionsAndItsPauseRacksAnewAndQuits)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    const int freeTable = titleRow(menuText::kFreeTable);
    game.x().movePointer(game.window(), 700, rowCentreY(freeTable));
    ASSERT_TRUE(showsHighlightOn(game, freeTable));

    clickRow(game, freeTable);
    ASSERT_TRUE(game.process().waitForLine("done balls, gameworld created", kLineTimeout))
        << game.trace();
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    ASSERT_TRUE(moves(game)) << "the spinners do not turn in play";
    EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();

    // The pause holds the table still, though Esc is held past the keyboard's repeat delay; its
    // second row racks a fresh table.
    game.x().pressKey(XK_Escape);
    ASSERT_TRUE(showsHighlightOn(game, 0));
    int unpaused = 0;
    const auto holdEnd = std::chrono::steady_clock::now() + milliseconds(1200);
    while (std::chrono::steady_clock::now() < holdEnd)
        unpaused += game.grab().count(rowArea(0), kHighlight) > litPixels({}) ? 0 : 1;
    game.x().releaseKey(XK_Escape);
    EXPECT_EQ(unpaused, 0) << "the held Esc's repeats resumed";
    EXPECT_FALSE(moves(game)) << "the table moved under the pause";
    clickRow(game, 1);
    ASSERT_TRUE(game.process().waitForLine("done balls, gameworld created", kLineTimeout,
                                           cleanStartupLines().size()))
        << game.trace();
    EXPECT_TRUE(startsTheTable(game, cleanStartupLines().size(), {}));
    ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();

    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    clickRow(game, 3);
    EXPECT_TRUE(exitsWithZero(game));
}

TEST(Menu, StartsTwoPlayersAndANewMatchFromThePauseThenWatchesTheBotFromTheMenu)
{
    // A file stands where the recordings' folder would be made: the first match says so once,
    // and every match plays all the same.
    TemporaryDirectory data;
    data.write("velmora", "");
    RunningGame game(sourceDirectory(), {"--menu", "--mute"},
                     {"XDG_DATA_HOME=" + data.root().string()});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: Player 1 to play", kLineTimeout))
        << game.trace();
    EXPECT_TRUE(startsTheTable(game, 1, {"Visit 1: Player 1 to play"}));

    // New match: a fresh table and the first visit again.
    ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    const std::size_t before = game.process().lineCount();
    tap(game, {XK_Down, XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: Player 1 to play", kLineTimeout, before))
        << game.trace();
    EXPECT_TRUE(startsTheTable(game, before, {"Visit 1: Player 1 to play"}));

    // Back to the menu, where Two players is still highlighted, and on to Watch the bot.
    ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 1));
    const std::size_t watching = game.process().lineCount();
    tap(game, {XK_Down, XK_Down, XK_Down, XK_Return, XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: Bot 1 to play", kLineTimeout, watching))
        << game.trace();
    EXPECT_TRUE(startsTheTable(game, watching, {"Visit 1: Bot 1 to play"}));
    EXPECT_TRUE(game.closeCleanly());
    std::vector<std::string> said;
    std::istringstream errors(game.process().errorOutput());
    for (std::string line; std::getline(errors, line);)
    {
        if (line.rfind("velmora:", 0) == 0)
            said.push_back(line);
    }
    EXPECT_EQ(said, std::vector<std::string>{"velmora: cannot make the recordings folder " +
                                             data.path("velmora") +
                                             "/recordings/: Not a directory; matches are not "
                                             "recorded"});
}

TEST(Menu, EscStillDoesNothingInTheGameWithoutOptions)
{
    RunningGame game;
    ASSERT_TRUE(game.startUp());
    ASSERT_TRUE(game.grabFirstAimedFrame().second) << game.trace();
    tap(game, {XK_Escape});
    EXPECT_TRUE(moves(game)) << "the table stopped after Esc";
    EXPECT_EQ(game.process().lines(), cleanStartupLines()) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(Menu, AWiderWindowShowsTheMenuBetweenBarsWhereThePointerStillFindsItsRows)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    // 1280 x 600: the area is shown at 800 x 600, 240 pixels in from the left.
    ASSERT_TRUE(game.x().resize(game.window(), 1280, 600));
    const Placement placed{600.0f / 900.0f, 240};
    ASSERT_TRUE(showsHighlightOn(game, 0, placed));
    EXPECT_EQ(game.grab().at(120, 300), (Rgb{0, 0, 0})) << "no bar left of the menu";
    game.x().movePointer(game.window(), pixelX(900.0f, placed), rowCentreY(4, placed));
    ASSERT_TRUE(showsHighlightOn(game, 4, placed));
    clickRow(game, 3, placed, 250.0f);
    ASSERT_TRUE(game.process().waitForLine("done balls, gameworld created", kLineTimeout))
        << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}

TEST(Menu, TheWindowClosedOnTheMenuEndsTheGameWithZero)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    EXPECT_TRUE(game.closeCleanly());
    EXPECT_EQ(game.process().lines(), std::vector<std::string>{"begin program"});
}

TEST(Menu, ASettingChangedOnTheSettingsScreenIsSavedAndTheNextRunStartsOnIt)
{
    TemporaryDirectory config;
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.root().string()};
    const std::string file = config.path("velmora/settings.conf");
    {
        RunningGame game(sourceDirectory(), {"--menu", "--mute"}, environment);
        ASSERT_TRUE(game.startUpOnMenu());
        ASSERT_TRUE(showsHighlightOn(game, 0));
        EXPECT_EQ(game.grab().count(kNoticeBand, kHighlight), 0) << "a notice with no file";
        // Settings, the row above Quit: Up goes round to Quit first.
        tap(game, {XK_Up, XK_Up, XK_Return});
        ASSERT_TRUE(showsHighlightOn(game, 0));
        // Default rules, the fifth row: eight-ball.
        tap(game, {XK_Down, XK_Down, XK_Down, XK_Down});
        ASSERT_TRUE(showsHighlightOn(game, 4));
        tap(game, {XK_Right});
        EXPECT_TRUE(fileComesToHold(file, [](const std::string& held)
                                    { return holdsLine(held, "rules = eight-ball"); }));
        tap(game, {XK_Escape});
        ASSERT_TRUE(showsHighlightOn(game, titleRow(menuText::kSettings)));
        EXPECT_TRUE(game.closeCleanly());
        EXPECT_EQ(timesIn(game.process().errorOutput(), "settings"), 0) << game.trace();
    }
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));

    // The next run's Play the bot starts on eight-ball: its one line, and no race score.
    RunningGame game(sourceDirectory(), {"--menu", "--mute"}, environment);
    ASSERT_TRUE(game.startUpOnMenu());
    tap(game, {XK_Return, XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    EXPECT_GT(
        aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.3f, -2.0f, 2.5f), Rgb{255, 255, 255}),
        100);
    EXPECT_EQ(
        aimed.count(RunningGame::worldArea(aimed, -1.6f, 2.3f, 4.4f, 2.5f), Rgb{255, 255, 255}), 0);
    EXPECT_TRUE(game.closeCleanly());
    EXPECT_EQ(timesIn(game.process().errorOutput(), "settings"), 0) << game.trace();
}

TEST(Menu, ABadSettingsFileIsNamedOnceAndLeftAsItWasUntilAChangeIsSaved)
{
    TemporaryDirectory config;
    std::filesystem::create_directory(config.path("velmora"));
    const std::string written = "rules = eight-ball\nvolume = loud\nsound = on\n";
    const std::string file = config.write("velmora/settings.conf", written);
    const std::string named = "velmora: " + file + ": line 2: volume \"loud\" must be a whole " +
                              "number from 0 to 100: using 100";

    RunningGame game(sourceDirectory(), {"--menu", "--mute"},
                     {"XDG_CONFIG_HOME=" + config.root().string()});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    // Said on standard error, and in the menu's line under the balls.
    EXPECT_EQ(timesIn(game.process().errorOutput(), named + "\n"), 1) << game.trace();
    EXPECT_GT(game.grab().count(kNoticeBand, kHighlight), 10) << game.trace();

    // Through the Settings screen and back without a change: the file is as it was.
    tap(game, {XK_Up, XK_Up, XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, titleRow(menuText::kSettings)));
    EXPECT_EQ(readWholeFile(file), written);
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));

    // Sound off: saved with the bad line's default and the rest kept, and the old file beside it.
    tap(game, {XK_Return, XK_Down, XK_Right});
    EXPECT_TRUE(fileComesToHold(file,
                                [](const std::string& held)
                                {
                                    return holdsLine(held, "sound = off") &&
                                           holdsLine(held, "volume = 100") &&
                                           holdsLine(held, "rules = eight-ball");
                                }));
    EXPECT_EQ(readWholeFile(file + ".bak"), written);
    EXPECT_TRUE(game.closeCleanly());
    EXPECT_EQ(timesIn(game.process().errorOutput(), file), 1) << game.process().errorOutput();
}

TEST(Menu, AMatchFromTheMenuTellsItsEventsNamesItsSidesAndGoesBackToTheMenu)
{
    RunningGame game(sourceDirectory(), {"--menu", "--mute"});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Return});
    ASSERT_TRUE(game.process().waitForLine("Visit 1: You to play", kLineTimeout)) << game.trace();
    EXPECT_TRUE(startsTheTable(game, 1, {"Visit 1: You to play"}));
    const auto [aimed, shown] = game.grabFirstAimedFrame();
    ASSERT_TRUE(shown) << game.trace();
    // "You break" on the message line, in its own colour (app/StoryPanel.cpp), and the names:
    // "You" on the left, "Bot (normal)" from the middle, in black.
    constexpr Rgb kMessage{255, 255, 170};
    constexpr Rgb kName{0, 0, 0};
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 2.78f, -3.0f, 2.98f), kMessage), 40)
        << game.trace();
    EXPECT_EQ(aimed.count(RunningGame::worldArea(aimed, -2.5f, 2.78f, 4.4f, 3.36f), kMessage), 0)
        << "one short message so far";
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, -4.4f, 1.9f, -4.0f, 2.1f), kName), 20);
    EXPECT_GT(aimed.count(RunningGame::worldArea(aimed, 1.0f, 1.9f, 1.4f, 2.1f), kName), 20)
        << "the bot's level beside its name";
    EXPECT_EQ(aimed.count(RunningGame::worldArea(aimed, -4.4f, 3.0f, 4.4f, 3.37f), kName), 0)
        << "no balls-pocketed score in a match, and no series before a result";

    // Esc pauses a match that goes on; Back to the menu.
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    tap(game, {XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(showsHighlightOn(game, 0));
    EXPECT_TRUE(game.closeCleanly());
}

namespace
{
/// A short recording of two players: the first one's soft shot, the table coming to rest and
/// the second visit beginning, then a few updates more.
std::string shortMatchRecording()
{
    const std::string idle = "0.0166666675 0 0 0 0 0\n";
    std::string text = "velmora-replay 1 match player\n";
    for (int i = 0; i < 5; ++i)
        text += idle;
    for (int i = 0; i < 25; ++i)
        text += "0.0166666675 1 0 0 0 0\n";
    for (int i = 0; i < 270; ++i)
        text += idle;
    return text;
}

/// The Replays screen's listings as they stand in a window of the start size
/// (menu/ReplaysScreen.hpp): 1000 x 76 pixels from (100, 190), one every 84 pixels.
PixelRect listingArea(int slot)
{
    return PixelRect{100, 190 + 84 * slot, 1000, 76};
}

::testing::AssertionResult showsListingLit(RunningGame& game, int slot)
{
    const PixelRect area = listingArea(slot);
    const auto [frame, found] = game.grabUntil([&area](const Frame& shown)
                                               { return shown.count(area, kHighlight) > 50000; },
                                               kScreenTimeout);
    if (found)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "listing " << slot << " is not highlighted: " << frame.count(area, kHighlight)
           << " pixels\n"
           << game.trace();
}
} // namespace

TEST(Menu, ARecordingListedOnTheReplaysScreenPlaysAtFourTimesItsPaceWithTheLinesOfItsOwn)
{
    TemporaryDirectory data;
    std::filesystem::create_directories(data.path("velmora/recordings"));
    const std::string recording =
        data.write("velmora/recordings/20261218-073612-123-00.replay", shortMatchRecording());
    // An older file that is no recording is listed below it, and leaves the screen whole.
    data.write("velmora/recordings/20261218-073000-000-00.replay", "not a recording\n");
    const std::string lastLine = "Visit 2: Player 2 to play";

    std::vector<std::string> ownPace;
    {
        RunningGame replay(sourceDirectory(), {"--replay", recording, "--mute"});
        ASSERT_TRUE(replay.startUp());
        ASSERT_TRUE(replay.process().waitForLine(lastLine, kLineTimeout)) << replay.trace();
        ASSERT_TRUE(replay.closeCleanly());
        ownPace = replay.process().lines();
    }

    RunningGame game(sourceDirectory(), {"--menu", "--mute"},
                     {"XDG_DATA_HOME=" + data.root().string()});
    ASSERT_TRUE(game.startUpOnMenu());
    ASSERT_TRUE(showsHighlightOn(game, 0));
    // Replays, the third row up from the first: past Quit and Settings.
    tap(game, {XK_Up, XK_Up, XK_Up, XK_Return});
    ASSERT_TRUE(showsListingLit(game, 0));
    tap(game, {XK_Return});
    ASSERT_TRUE(game.process().waitForLine("done balls, gameworld created", kLineTimeout))
        << game.trace();
    // "+" twice: 2x, then 4x, from either key that gives it.
    tap(game, {XK_equal, XK_KP_Add});
    ASSERT_TRUE(game.process().waitForLine(lastLine, kLineTimeout)) << game.trace();
    std::vector<std::string> fast = game.process().lines();
    ASSERT_GE(fast.size(), ownPace.size()) << game.trace();
    fast.resize(ownPace.size());
    EXPECT_EQ(fast, ownPace) << game.trace();
    EXPECT_EQ(game.process().errorOutput().find("velmora:"), std::string::npos)
        << game.process().errorOutput();

    // Esc goes back to the list, on the recording played, and Esc again to the title.
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsListingLit(game, 0));
    tap(game, {XK_Escape});
    ASSERT_TRUE(showsHighlightOn(game, titleRow(menuText::kReplays)));
    EXPECT_TRUE(game.closeCleanly());
    // Playing a recording back records nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path("velmora/recordings")),
                            std::filesystem::directory_iterator()),
              2);
}
