/*
 * Checks the settings file from text to disk: parsing, formatting, reading, finding its path and
 * writing. A table of texts goes through readSettingsFile, and each result then passes through
 * formatSettings and parseSettings to show that nothing is lost on the way. Problems come back as
 * messages beside usable settings, so a bad line costs its own value and not the rest. Writing
 * returns an empty string on success and a message otherwise, and the write tests look at the
 * folder's contents as well as at the file.
 */
#include "menu/SettingsFile.hpp"
#include "support/PrintSettings.hpp"
#include "support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
/// Settings the defaults changed by `change`.
Settings changed(const std::function<void(Settings&)>& change)
{
    Settings settings;
    change(settings);
    return settings;
}

/// A settings file of every key, each away from its default.
const char* const kEveryKey = "# mine\n"
                              "name = Ada L\n"
                              "volume = 35\n"
                              "sound = off\n"
                              "fullscreen = on\n"
                              "window = 1024x768\n"
                              "level = hard\n"
                              "rules = eight-ball\n"
                              "keep-recordings = off\n"
                              "recordings = 7\n"
                              "relay = relay.example:4001\n";

// Matches kEveryKey line by line: a key changed in one has to be changed in the other, or the
// "every key" case fails. The write tests use it as settings that differ from the defaults.
Settings everyKeyChanged()
{
    return changed(
        [](Settings& s)
        {
            s.name = "Ada L";
            s.volume = 35;
            s.sound = false;
            s.fullscreen = true;
            s.window = WindowSize{1024, 768};
            s.level = BotLevel::Hard;
            s.rules = "eight-ball";
            s.keepRecordings = false;
            s.recordingsKept = 7;
            s.relay = "relay.example:4001";
        });
}
} // namespace

TEST(SettingsFile, ReadsEachKindOfLineAndSaysEachBadOneWithItsFileAndLine)
{
    // One text with the settings and problems that reading it must give. The problems are stored
    // without the file's path, which is known only once the temporary file is written.
    struct Case
    {
        const char* what;
        std::string text;
        Settings expected;
        /// What each problem says after "velmora: FILE: ", in order.
        std::vector<std::string> problems;
    };
    // With "name = " in front the line is 307 bytes long, over the limit of 256.
    const std::string longName(300, 'a');
    // The expected settings start from the defaults and name just what the text changes, so a
    // value that slips through from a refused line shows up as a difference.
    const Case cases[] = {
        {"every key", kEveryKey, everyKeyChanged(), {}},
        {"spaces, tabs, carriage returns, a byte order mark and no last newline",
         "\xef\xbb\xbf  volume=0\r\n\tsound\t=\toff \r\n\n   # a comment\nlevel = easy",
         changed(
             [](Settings& s)
             {
                 // The byte order mark, the blanks around key and value and the carriage return
                 // before a newline all drop away, and the last line counts although no newline
                 // ends it.
                 s.volume = 0;
                 s.sound = false;
                 s.level = BotLevel::Easy;
             }),
         {}},
        {"nothing after the equals sign is the default",
         "name =\nwindow =\nrelay =\nvolume = 20\n",
         changed([](Settings& s) { s.volume = 20; }),
         {}},
        {"a bad value of each kind takes its default and the rest still counts",
         "volume = 101\nsound = yes\nfullscreen = 1\nwindow = 100x100\nlevel = expert\n"
         "rules = snooker\nkeep-recordings = On\nrecordings = 0\nname = seventeen letters\n"
         "relay = host:99999\nvolume = 5\nlevel = hard\n",
         changed(
             [](Settings& s)
             {
                 s.volume = 5;
                 s.level = BotLevel::Hard;
             }),
         {"line 1: volume \"101\" must be a whole number from 0 to 100: using 100",
          "line 2: sound \"yes\" must be on or off: using on",
          "line 3: fullscreen \"1\" must be on or off: using off",
          "line 4: window \"100x100\" must be WIDTHxHEIGHT, each from 320 to 16384 pixels, or "
          "nothing: using nothing",
          "line 5: level \"expert\" must be easy, normal or hard: using normal",
          "line 6: rules \"snooker\" must be race or eight-ball: using race",
          "line 7: keep-recordings \"On\" must be on or off: using on",
          "line 8: recordings \"0\" must be a whole number from 1 to 1000: using 50",
          "line 9: name \"seventeen letters\" must be 1 to 16 printable ASCII characters, or "
          "nothing: "
          "using nothing",
          "line 10: relay \"host:99999\" must be HOST:PORT, or nothing: using nothing"}},
        {"numbers that are no plain numbers",
         "volume = -5\nrecordings = +3\nwindow = 800x\n",
         Settings{},
         {"line 1: volume \"-5\" must be a whole number from 0 to 100: using 100",
          "line 2: recordings \"+3\" must be a whole number from 1 to 1000: using 50",
          "line 3: window \"800x\" must be WIDTHxHEIGHT, each from 320 to 16384 pixels, or "
          "nothing: using nothing"}},
        {"a repeated key keeps the first value read",
         "rules = eight-ball\nrules = race\n",
         changed([](Settings& s) { s.rules = "eight-ball"; }),
         {"line 2: rules was set on line 1 already: this line is left out"}},
        {"an unknown key is said and kept as it was written",
         "colour = blue\r\r\nvolume = 60\n  later-key= x \n",
         changed(
             [](Settings& s)
             {
                 // The unknown lines keep their spaces, inside and at both ends, while the two
                 // carriage returns after "colour = blue" are dropped.
                 s.volume = 60;
                 s.unknownLines = {"colour = blue", "  later-key= x "};
             }),
         {"line 1: unknown setting \"colour\": the line is kept as it is",
          "line 3: unknown setting \"later-key\": the line is kept as it is"}},
        {"a line without an equals sign is left out",
         "volume 30\nsound = off\n",
         changed([](Settings& s) { s.sound = false; }),
         {"line 1: \"volume 30\" is not \"key = value\": the line is left out"}},
        {"a line too long is left out whole, however it ends",
         "name = " + longName + "\nvolume = 40\n",
         changed([](Settings& s) { s.volume = 40; }),
         {"line 1: longer than 256 bytes: the line is left out"}},
        {"non-ASCII in a value, a key and bytes that are no UTF-8 are shown safely",
         "name = Zo\xc3\xab\nv\xc3\xb6lume = 3\nlevel = \xff\x1b[2J\n",
         changed([](Settings& s) { s.unknownLines = {"v\xc3\xb6lume = 3"}; }),
         {"line 1: name \"Zo\xc3\xab\" must be 1 to 16 printable ASCII characters, or "
          "nothing: using nothing",
          "line 2: unknown setting \"v\xc3\xb6lume\": the line is kept as it is",
          "line 3: level \"\\xff\\x1b[2J\" must be easy, normal or hard: using normal"}},
        {"an empty file", "", Settings{}, {}},
    };
    // Shared by all the cases: each writes its text to the same settings.conf.
    TemporaryDirectory folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("settings.conf", c.text);
        const SettingsFileReading reading = readSettingsFile(path);
        EXPECT_TRUE(reading.found);
        EXPECT_EQ(reading.settings, c.expected);
        // Puts the program's name and the file's path in front of each expected message, since a
        // problem says which file it is about.
        std::vector<std::string> problems;
        for (const std::string& problem : c.problems)
            problems.push_back("velmora: " + path + ": " + problem);
        EXPECT_EQ(reading.problems, problems);
        // What is written reads back as it was, saying only the unknown lines again.
        const SettingsReading again = parseSettings(formatSettings(reading.settings), "again");
        EXPECT_EQ(again.settings, reading.settings);
        // Refused values were replaced before formatting, so they raise nothing the second time.
        // An unknown line is written as it stood and reported again: two of them give two
        // problems.
        EXPECT_EQ(again.problems.size(), reading.settings.unknownLines.size());
    }
}

TEST(SettingsFile, NoFileIsTheDefaultsSaidByNothingAndAFileThatCannotBeReadIsNamed)
{
    TemporaryDirectory folder;
    const SettingsFileReading missing = readSettingsFile(folder.path("settings.conf"));
    // A missing file and an unreadable one both give the default settings; `found` and the list of
    // problems tell them apart.
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.settings, Settings{});
    EXPECT_TRUE(missing.problems.empty());

    // A folder where the file should be: found, but it cannot be read (as root, too).
    std::filesystem::create_directory(folder.path("settings.conf"));
    const SettingsFileReading unreadable = readSettingsFile(folder.path("settings.conf"));
    EXPECT_TRUE(unreadable.found);
    EXPECT_EQ(unreadable.settings, Settings{});
    EXPECT_EQ(unreadable.problems,
              std::vector<std::string>{"velmora: " + folder.path("settings.conf") +
                                       ": cannot be read (Is a directory): using the default "
                                       "settings"});

    // A named pipe holds nothing up.
    ASSERT_EQ(mkfifo(folder.path("pipe.conf").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // does here, so a reader that waited would hang the test.
    EXPECT_EQ(readSettingsFile(folder.path("pipe.conf")).problems,
              std::vector<std::string>{"velmora: " + folder.path("pipe.conf") +
                                       ": cannot be read (not a regular file): using the default "
                                       "settings"});

    // A file far longer than settings are: its first whole lines count, and the cut is said.
    std::string huge = "volume = 10\n";
    // Adds comment lines until the text is over the limit, which puts the line added after the
    // loop beyond the part that counts.
    while (huge.size() <= kLargestSettingsFile)
        huge += "# padding padding padding padding padding padding padding padding\n";
    // Were this line read, it would be reported as a repeated key and the volume would stay 10 all
    // the same. So it is the single expected problem, more than the volume, that shows where the
    // reading stopped.
    huge += "volume = 20\n";
    const SettingsFileReading cut = readSettingsFile(folder.write("huge.conf", huge));
    EXPECT_EQ(cut.settings.volume, 10);
    EXPECT_EQ(cut.problems, std::vector<std::string>{"velmora: " + folder.path("huge.conf") +
                                                     ": longer than 65536 bytes: the rest is "
                                                     "left out"});
}

TEST(SettingsFile, LivesUnderAnAbsoluteConfigHomeElseUnderHomesConfigFolder)
{
    // The first argument is the value of XDG_CONFIG_HOME and the second the home folder; either
    // may be null.
    EXPECT_EQ(settingsPath("/x/conf", "/home/p"), "/x/conf/velmora/settings.conf");
    EXPECT_EQ(settingsPath(nullptr, "/home/p"), "/home/p/.config/velmora/settings.conf");
    EXPECT_EQ(settingsPath("", "/home/p"), "/home/p/.config/velmora/settings.conf");
    // A relative XDG_CONFIG_HOME is ignored.
    EXPECT_EQ(settingsPath("conf", "/home/p"), "/home/p/.config/velmora/settings.conf");
    // With no absolute folder to build on the path is empty. Two relative folders, as in the next
    // check, count as none.
    EXPECT_EQ(settingsPath(nullptr, nullptr), "");
    EXPECT_EQ(settingsPath("conf", "home"), "");
}

TEST(SettingsFile, IsWrittenWholeIntoItsFolderAndKeepsTheOldOneOnlyWhenAsked)
{
    TemporaryDirectory folder;
    const std::string path = folder.path("made/on/demand/settings.conf");
    // None of the three folders exists yet in the new temporary folder; the write has to make
    // them.
    ASSERT_EQ(writeSettingsFile(path, everyKeyChanged(), false), "");
    EXPECT_EQ(readSettingsFile(path).settings, everyKeyChanged());
    EXPECT_TRUE(readSettingsFile(path).problems.empty());

    // Read before the next write, since afterwards the old text is found in the kept file alone.
    const std::string old = readWholeFile(path);
    // The last argument asks for the old file to be kept: its text ends up at the kept path while
    // the defaults take its place.
    ASSERT_EQ(writeSettingsFile(path, Settings{}, true), "");
    EXPECT_EQ(readWholeFile(keptSettingsPath(path)), old);
    EXPECT_EQ(readSettingsFile(path).settings, Settings{});
    // When not asked to keep anything, the write leaves an earlier kept file alone: it still holds
    // the first text, not the defaults replaced here.
    ASSERT_EQ(writeSettingsFile(path, everyKeyChanged(), false), "");
    EXPECT_EQ(readWholeFile(keptSettingsPath(path)), old) << "the kept file was replaced";
    // Nothing but the file and the kept one is left in the folder: no temporary file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("made/on/demand")))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(names, (std::vector<std::string>{"settings.conf", "settings.conf.bak"}));
}

TEST(SettingsFile, AFileThatCannotBeWrittenLeavesTheOldOneAsItWasAndNoTemporaryFile)
{
    TemporaryDirectory folder;
    // A folder where the file should be cannot be replaced by a file, nor kept as a copy.
    const std::string path = folder.path("settings.conf");
    // The folder inside makes settings.conf a directory that is not empty, which a rename cannot
    // replace with a file, and gives the loop something to find unharmed after each attempt.
    std::filesystem::create_directories(path + "/inside");
    for (const bool keepOld : {false, true})
    {
        SCOPED_TRACE(keepOld ? "keeping the old one" : "not keeping it");
        const std::string said = writeSettingsFile(path, everyKeyChanged(), keepOld);
        // The reason in the brackets is left open; the words on both sides of it are fixed.
        EXPECT_EQ(said.rfind("velmora: " + path + ": cannot be saved (", 0), 0u) << said;
        EXPECT_NE(said.find("): the settings stay as they were"), std::string::npos) << said;
        EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
        // Counts what lies in the temporary folder. The directory settings.conf is the one entry;
        // a leftover temporary file or a kept copy would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // A parent that is a file: the folder cannot be made.
    const std::string blocked = folder.write("file", "x") + "/velmora/settings.conf";
    // The plain file made for this part would have raised the count of entries above, so it comes
    // after the loop.
    EXPECT_EQ(writeSettingsFile(blocked, Settings{}, false).rfind("velmora: " + blocked, 0), 0u);
    // An empty path, which settingsPath gives when it finds no folder, is answered with a message
    // as well.
    EXPECT_NE(writeSettingsFile("", Settings{}, false), "");
}
