#pragma once

#include <filesystem>
#include <string>

/// Where the game reads its data files (font, sprite sheet, icon, sounds): "assets/" when the
/// working directory has an assets folder, as in a source checkout; otherwise the installed data
/// folder that `installedFromExecutable` leads to from the executable's folder, when it exists;
/// otherwise an assets folder beside the executable, as the build tree has one; otherwise
/// "assets/" again, and the game reports each file it cannot load from there by its
/// usual message. The result ends with a slash.
std::string findDataDirectory(const std::filesystem::path& workingDirectory,
                              const std::filesystem::path& executable,
                              const std::filesystem::path& installedFromExecutable);

/// The running program's own executable, resolved through /proc where there is one, else from
/// `argv0` when it names a path. Empty when neither tells.
std::filesystem::path runningExecutable(const char* argv0);
