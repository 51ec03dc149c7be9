#pragma once

#include "menu/Settings.hpp"

#include <string>

/// Where the settings are kept: settings.conf in the "velmora" folder of `configHome` (the
/// value of XDG_CONFIG_HOME) when that is an absolute path, else of `home`/.config. Either may
/// be null, as an unset variable is; empty when neither gives an absolute path.
std::string settingsPath(const char* configHome, const char* home);

/// The most bytes of a settings file that are read; a longer file is read that far.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

/// What reading the settings file gave.
struct SettingsFileReading : SettingsReading
{
    /// Whether a file stood at the path (readable or not): one that saving replaces.
    bool found = false;
};

/// Reads the settings file at `path`. No file there gives the defaults and says nothing; a file
/// that cannot be read gives the defaults and one line of `problems` naming it and why.
SettingsFileReading readSettingsFile(const std::string& path);

/// Writes `settings` to `path` whole or not at all: into a new file in the same folder (made
/// with its parents when missing), flushed to the disk, then renamed over the old one. With
/// `keepOld`, the old file is first copied beside it, with ".bak" added to its name. Returns ""
/// or one line that names the file and says why it could not be written; the old file is then
/// as it was.
std::string writeSettingsFile(const std::string& path, const Settings& settings, bool keepOld);

/// The name the old file is kept under: `path` with ".bak" added.
std::string keptSettingsPath(const std::string& path);
