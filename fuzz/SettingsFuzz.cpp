#include "FuzzCheck.hpp"
#include "menu/Settings.hpp"
#include "net/PlayerName.hpp"

#include <cstdint>
#include <string>

// Any text as a settings file: each thing wrong with it is one safe line naming the file and the
// line, every setting read stays within its range, and the settings written out read back the
// same, saying again only the lines of unknown keys that were kept, and write out the same again.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SettingsReading reading = parseSettings(text, "fuzz.conf");
    for (const std::string& problem : reading.problems)
    {
        require(isSafeLine(problem), "a problem is one safe line");
        require(problem.rfind("velmora: fuzz.conf: line ", 0) == 0, "a problem names its line");
    }
    const Settings& settings = reading.settings;
    require(settings.volume >= 0 && settings.volume <= kMostVolume, "the volume is in range");
    require(settings.recordingsKept >= kFewestRecordingsKept &&
                settings.recordingsKept <= kMostRecordingsKept,
            "the recordings kept are in range");
    require(!settings.window || (settings.window->width >= kSmallestWindowSide &&
                                 settings.window->width <= kLargestWindowSide &&
                                 settings.window->height >= kSmallestWindowSide &&
                                 settings.window->height <= kLargestWindowSide),
            "the window's size is in range");
    require(settings.name.empty() || isPlayerName(settings.name), "a name is a player's name");
    require(settings.unknownLines.size() <= reading.problems.size(), "an unknown line is said");

    const std::string written = formatSettings(settings);
    const SettingsReading again = parseSettings(written, "fuzz.conf");
    require(again.settings == settings, "the settings written read back the same");
    require(again.problems.size() == settings.unknownLines.size(),
            "only the unknown lines are said again");
    require(formatSettings(again.settings) == written, "they are written the same again");
    return 0;
}
