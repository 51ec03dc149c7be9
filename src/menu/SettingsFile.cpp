/*
 * Works out where the settings file lies, reads it and replaces it. Reading passes the file's text
 * to parseSettings and turns a failure into a problem line with default settings. Writing puts the
 * formatted text into a temporary file beside the target, flushes it, copies the old file if
 * asked, and renames the new one into place last. A failure on the way therefore leaves the old
 * file standing, and the caller gets the reason as text.
 */
#include "menu/SettingsFile.hpp"

#include "common/Printable.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string fileLine(const std::string& path, const std::string& what)
{
    return "velmora: " + printable(path) + ": " + what;
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

/// Writes all of `text` to `descriptor`; false with errno set when it cannot.
bool writeAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        // write may take fewer bytes than it was given, so the loop goes on from what has been
        // written. A call interrupted by a signal before it wrote anything is made again.
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}
} // namespace

std::string settingsPath(const char* configHome, const char* home)
{
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base directory rules say.
    fs::path folder;
    if (configHome != nullptr && fs::path(configHome).is_absolute())
        folder = configHome;
    else if (home != nullptr && fs::path(home).is_absolute())
        folder = fs::path(home) / ".config";
    else
        return "";
    // With no usable configHome and a home of "/home/u" this gives
    // "/home/u/.config/velmora/settings.conf".
    return (folder / "velmora" / "settings.conf").string();
}

std::string keptSettingsPath(const std::string& path)
{
    return path + ".bak";
}

SettingsFileReading readSettingsFile(const std::string& path)
{
    SettingsFileReading reading;
    // Not blocking: a named pipe there must not hold the menu up.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0 && errno == ENOENT)
        return reading;
    // Any failure other than a missing file counts as found, so that SettingsKeeper asks for a
    // copy of the old file at its next save.
    reading.found = true;
    std::string text;
    int error = descriptor < 0 ? errno : 0;
    struct stat status = {};
    // A directory can be opened for reading, so the kind of file is checked on the descriptor.
    // EINVAL is the mark for other kinds and is put into words below.
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && !S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    if (descriptor >= 0 && error == 0)
    {
        char buffer[4096];
        // Reading goes on until the text is over the limit, not just at it, which tells a file of
        // exactly 65536 bytes from a longer one.
        while (text.size() <= kLargestSettingsFile)
        {
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                error = errno;
            if (count <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(count));
        }
    }
    if (descriptor >= 0)
        ::close(descriptor);
    if (error != 0)
    {
        const std::string reason = error == EINVAL ? "not a regular file" : reasonOf(error);
        reading.problems.push_back(
            fileLine(path, "cannot be read (" + reason + "): using the default settings"));
        return reading;
    }
    const bool cut = text.size() > kLargestSettingsFile;
    if (cut)
    {
        // Only whole lines of the part read count.
        text.resize(kLargestSettingsFile);
        // Drops the line that the limit cut in two, whose shortened value might still read as
        // valid. With no newline in the part read, nothing is kept.
        text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    }
    // Assigns the base part alone, so found keeps the value set above.
    static_cast<SettingsReading&>(reading) = parseSettings(text, path);
    if (cut)
        reading.problems.push_back(fileLine(path, "longer than " +
                                                      std::to_string(kLargestSettingsFile) +
                                                      " bytes: the rest is left out"));
    return reading;
}

std::string writeSettingsFile(const std::string& path, const Settings& settings, bool keepOld)
{
    const auto fail = [&path](const std::string& why)
    { return fileLine(path, "cannot be saved (" + why + "): the settings stay as they were"); };
    if (path.empty())
        return "velmora: the settings cannot be saved: neither XDG_CONFIG_HOME nor HOME names "
               "an absolute folder";
    const fs::path target(path);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error)
        return fail(error.message());

    // mkstemp overwrites the six X's with the name it picks. The same folder as the target keeps
    // the rename within one file system, where it can replace the old file in one step.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return fail(reasonOf(errno));
    const std::string text = formatSettings(settings);
    // The text must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    const bool written = writeAll(descriptor, text) && ::fsync(descriptor) == 0;
    // errno is saved at once because close may change it.
    const int writeError = errno;
    ::close(descriptor);
    const auto abandon = [&](const std::string& why)
    {
        ::unlink(temporary.c_str());
        return fail(why);
    };
    if (!written)
        return abandon(reasonOf(writeError));
    // mkstemp makes the file readable by its owner only; settings are not secret.
    ::chmod(temporary.c_str(), S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);

    // The copy has to come before the rename, after which the old contents are gone from this
    // path. If it fails, the save is given up and the old file stays.
    if (keepOld && fs::exists(target, error))
    {
        fs::copy_file(target, keptSettingsPath(path), fs::copy_options::overwrite_existing, error);
        if (error)
            return abandon("the old file cannot be kept as " + printable(keptSettingsPath(path)) +
                           ": " + error.message());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon(reasonOf(errno));
    return "";
}
