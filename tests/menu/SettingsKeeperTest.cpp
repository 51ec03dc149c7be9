/*
 * Checks how SettingsKeeper loads settings, saves changes and reports trouble, using files in a
 * temporary folder and the text it puts on std::cerr. Construction reads the file and reports its
 * problems; change() takes new settings for the run and writes them when they differ, and notice()
 * then carries what there is to tell. The capture has to be in place before the keeper is made, or
 * the messages of its construction escape the checks.
 */
#include "menu/SettingsKeeper.hpp"

#include "menu/SettingsFile.hpp"
#include "support/PrintSettings.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
/// Captures everything written to std::cerr while it lives.
class CerrCapture
{
public:
    // `buffer` is declared before `previous`, so it exists by the time its stream buffer is handed
    // to std::cerr. rdbuf returns the old one, which is kept for the destructor.
    CerrCapture() : previous(std::cerr.rdbuf(buffer.rdbuf())) {}
    // Puts the old buffer back before `buffer` is destroyed; std::cerr would otherwise be left
    // with a dangling pointer.
    ~CerrCapture() { std::cerr.rdbuf(previous); }
    // A copy would restore std::cerr a second time, at the end of its own life.
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* previous;
};

const char* const kTwoBadLines = "volume = 30\n"
                                 "level = expert\n"
                                 "rules = eight-ball\n"
                                 "sound = maybe\n";
} // namespace

TEST(SettingsKeeper, ABadFileIsSaidOnceAndLeftAsItWasUntilAChangeThenKeptBesideTheNewOne)
{
    TemporaryDirectory folder;
    const std::string path = folder.write("settings.conf", kTwoBadLines);
    const std::string level = "velmora: " + path + ": line 2: level \"expert\" must be easy, " +
                              "normal or hard: using normal";
    const std::string sound =
        "velmora: " + path + ": line 4: sound \"maybe\" must be on or off: " + "using on";

    CerrCapture errors;
    SettingsKeeper keeper(path);
    EXPECT_EQ(errors.text(), level + "\n" + sound + "\n");
    // The notice quotes the first problem and counts the rest: two problems give "(and 1 more)".
    EXPECT_EQ(keeper.notice(), level + " (and 1 more)");
    EXPECT_EQ(keeper.settings().volume, 30);
    EXPECT_EQ(keeper.settings().level, BotLevel::Normal);
    EXPECT_EQ(keeper.settings().rules, "eight-ball");
    EXPECT_TRUE(keeper.settings().sound);

    // The same settings again are no change: the file stays as the player wrote it.
    keeper.change(keeper.settings());
    EXPECT_EQ(readWholeFile(path), kTwoBadLines);
    EXPECT_FALSE(std::filesystem::exists(keptSettingsPath(path)));

    Settings louder = keeper.settings();
    louder.volume = 40;
    keeper.change(louder);
    EXPECT_EQ(readWholeFile(keptSettingsPath(path)), kTwoBadLines);
    EXPECT_EQ(readSettingsFile(path).settings, louder);
    EXPECT_TRUE(readSettingsFile(path).problems.empty());
    EXPECT_EQ(keeper.notice(), keptOldNotice(path));
    EXPECT_EQ(keptOldNotice(path), "Settings saved; the old file is kept as " + path + ".bak");

    // Later saves keep the kept file as it is: it still holds what the player wrote.
    louder.volume = 50;
    keeper.change(louder);
    EXPECT_EQ(readWholeFile(keptSettingsPath(path)), kTwoBadLines);
    EXPECT_EQ(readSettingsFile(path).settings.volume, 50);
    // The message about the kept file belongs to the save that made the copy; this save made none,
    // so the notice is empty.
    EXPECT_EQ(keeper.notice(), "");
    EXPECT_EQ(errors.text(), level + "\n" + sound + "\n") << "something more was said";
}

TEST(SettingsKeeper, AGoodFileOrNoneIsSavedWithoutAKeptCopy)
{
    TemporaryDirectory folder;
    for (const bool fileFirst : {true, false})
    {
        SCOPED_TRACE(fileFirst ? "a good file" : "no file");
        const std::string path =
            folder.path(fileFirst ? "good/settings.conf" : "none/settings.conf");
        if (fileFirst)
        {
            // Writes the defaults, so the keeper finds a file with no problems in it and has no
            // reason to keep a copy.
            ASSERT_EQ(writeSettingsFile(path, Settings{}, false), "");
        }
        CerrCapture errors;
        SettingsKeeper keeper(path);
        EXPECT_EQ(keeper.notice(), "");
        Settings quiet = keeper.settings();
        quiet.sound = false;
        // In the second round there is no file yet, so this save creates it.
        keeper.change(quiet);
        EXPECT_EQ(readSettingsFile(path).settings, quiet);
        EXPECT_FALSE(std::filesystem::exists(keptSettingsPath(path)));
        EXPECT_EQ(errors.text(), "");
    }
}

TEST(SettingsKeeper, ASaveThatFailsIsSaidOnceAndTheChangeHoldsForTheRun)
{
    TemporaryDirectory folder;
    // The settings' folder cannot be made where a file stands.
    const std::string path = folder.write("blocked", "x") + "/velmora/settings.conf";
    CerrCapture errors;
    SettingsKeeper keeper(path);
    Settings changed = keeper.settings();
    // Both changes fail to be saved, yet std::cerr below holds a single message about saving. Each
    // volume still counts in memory.
    for (const int volume : {10, 20})
    {
        changed.volume = volume;
        keeper.change(changed);
        EXPECT_EQ(keeper.settings().volume, volume);
    }
    // rfind from position 0 can match at the very start alone, so this is a test of the prefix;
    // the reason in the brackets is left open.
    EXPECT_EQ(keeper.notice().rfind("velmora: " + path + ": cannot be saved (", 0), 0u)
        << keeper.notice();
    // Its reading was said first, the save once after it.
    EXPECT_EQ(errors.text(),
              "velmora: " + path +
                  ": cannot be read (Not a directory): using the default settings\n" +
                  keeper.notice() + "\n");
}
