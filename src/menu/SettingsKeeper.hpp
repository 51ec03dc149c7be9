#pragma once

#include "menu/Settings.hpp"

#include <string>
#include <vector>

/// The settings of a run of the menu and their file. The file is read once, at the start; what
/// was wrong with it is said then, each thing once, and the file is left as it is until the
/// player changes a setting. The first save after a file with something wrong keeps the old file
/// beside the new one (settings.conf.bak), so that nothing the player wrote is lost unseen.
class SettingsKeeper
{
public:
    /// Reads the file at `path` (empty when there is none to read or save) and says on standard
    /// error each thing that was wrong with it.
    explicit SettingsKeeper(std::string path);

    const Settings& settings() const { return current; }
    const std::string& path() const { return file; }

    /// Saves `changed` when it differs from the settings kept, and keeps it whether or not the
    /// file can be written; a file that cannot is said on standard error and in the notice.
    void change(const Settings& changed);

    /// The line about the settings that the menu shows: the first thing wrong with the file read
    /// (and how many more there were), or what the last save did when it was more than saving;
    /// empty when there is nothing to say.
    const std::string& notice() const { return shown; }

private:
    std::string file;
    Settings current;
    /// Whether the next save keeps the old file as settings.conf.bak.
    bool keepOld = false;
    std::string shown;
};

/// The menu's line after a save that kept the old file beside the new one.
std::string keptOldNotice(const std::string& path);
