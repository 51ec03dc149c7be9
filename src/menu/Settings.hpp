#pragma once

#include "bot/BotLevel.hpp"
#include "match/RulesByName.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The size of the game's window in pixels.
struct WindowSize
{
    unsigned width = 0;
    unsigned height = 0;

    bool operator==(const WindowSize& other) const
    {
        return width == other.width && height == other.height;
    }
};

/// What the menu remembers from one run to the next, as settings.conf keeps it (see
/// docs/settings.md). A game started with options on the command line plays as they say and
/// never changes these.
struct Settings
{
    /// How the other side of a network match sees this one; empty for the default.
    std::string name;
    /// The sound's loudness, 0 (silent) to 100 (as recorded).
    int volume = 100;
    /// Whether the game makes any sound.
    bool sound = true;
    bool fullscreen = false;
    /// The window's size when it is not fullscreen; none for the largest that fits the desktop.
    std::optional<WindowSize> window;
    /// The level and rules the menu's pages start on.
    BotLevel level = BotLevel::Normal;
    std::string rules = kDefaultRules;
    /// Whether the menu's matches are recorded, and how many of the newest recordings are kept.
    bool keepRecordings = true;
    int recordingsKept = 50;
    /// The transit relay to meet a friend at, as HOST:PORT; empty for none.
    std::string relay;
    /// Lines of the file whose key this game does not know, kept as they were read so that saving
    /// does not drop what a later version wrote.
    std::vector<std::string> unknownLines;

    /// How many recordings to keep: 0 when none are kept.
    int recordingsToKeep() const { return keepRecordings ? recordingsKept : 0; }

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

/// The limits of the numbers a settings file holds.
/// Whether `text` names a transit relay as `--relay` takes it: HOST:PORT, with its port.
bool isRelayAddress(std::string_view text);

constexpr int kMostVolume = 100;
constexpr int kFewestRecordingsKept = 1;
constexpr int kMostRecordingsKept = 1000;
constexpr unsigned kSmallestWindowSide = 320;
constexpr unsigned kLargestWindowSide = 16384;
/// The longest line a settings file may hold, in bytes.
constexpr std::size_t kLongestSettingsLine = 256;

/// What reading a settings file gave: the settings, and one line for each thing that was wrong,
/// each naming the file and the line ("velmora: FILE: line N: ...").
struct SettingsReading
{
    Settings settings;
    std::vector<std::string> problems;
};

/// Reads the text of a settings file that messages call `name`. A line that cannot be read, a
/// value out of its range and a key given twice are each said in one line of `problems` and
/// leave that setting as it was (its default, or the first line's value); every other line
/// still counts. A line with a key this game does not know is said too, and kept.
SettingsReading parseSettings(std::string_view text, std::string_view name);

/// The settings as the text of a settings file that parseSettings reads back the same: a
/// heading comment, then one "key = value" line for each setting and the unknown lines last.
std::string formatSettings(const Settings& settings);
