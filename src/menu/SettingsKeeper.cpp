/*
 * Loads the settings once and writes them back when they change, keeping the line that the menu
 * shows. What the first read found wrong decides whether a save keeps the old file. A failed save
 * leaves that decision standing for the next one.
 */
#include "menu/SettingsKeeper.hpp"

#include "common/Printable.hpp"
#include "menu/SettingsFile.hpp"

#include <iostream>
#include <utility>

SettingsKeeper::SettingsKeeper(std::string path) : file(std::move(path))
{
    if (file.empty())
        return;
    const SettingsFileReading reading = readSettingsFile(file);
    current = reading.settings;
    keepOld = reading.found && !reading.problems.empty();
    for (const std::string& problem : reading.problems)
        std::cerr << problem << std::endl;
    if (reading.problems.empty())
        return;
    shown = reading.problems.front();
    if (reading.problems.size() > 1)
        shown += " (and " + std::to_string(reading.problems.size() - 1) + " more)";
}

void SettingsKeeper::change(const Settings& changed)
{
    if (changed == current)
        return;
    current = changed;
    const std::string failed = writeSettingsFile(file, current, keepOld);
    if (!failed.empty())
    {
        // Said once: later changes try again, quietly, until one is saved.
        if (shown != failed)
            std::cerr << failed << std::endl;
        shown = failed;
        return;
    }
    shown = keepOld ? keptOldNotice(file) : "";
    // Cleared after a save that worked; otherwise the next save would copy the new file over the
    // backup of the player's old one.
    keepOld = false;
}

std::string keptOldNotice(const std::string& path)
{
    return "Settings saved; the old file is kept as " + printable(keptSettingsPath(path));
}
