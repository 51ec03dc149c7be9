/*
 * Names, creates, lists and removes the recordings in one folder, with the file name as the record
 * of when each began. open() makes the folder, claims a name by creating an empty file, gives that
 * path to a ReplayWriter and only then prunes. recordingName and isRecordingName must agree on the
 * layout, since a name that is not recognised is neither listed nor pruned.
 */
#include "app/RecordingFolder.hpp"

#include "common/Printable.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace
{
/// How a recording's name ends.
constexpr char kRecordingSuffix[] = ".replay";
/// "YYYYMMDD-HHMMSS-mmm-NN": the moment and the counter.
constexpr std::size_t kStampLength = 22;
/// Names tried for recordings begun in one millisecond.
constexpr int kCounters = 100;
constexpr int kMillisecondsPerSecond = 1000;
// The process's umask still takes bits away from this.
constexpr mode_t kNewFileMode = 0666;

// An unset variable comes as null and fails, and so does an empty one, whose first character is
// the terminator.
bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

/// Whether `text` holds only digits.
bool allDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::optional<std::string> recordingsFolder(const char* dataHome, const char* home)
{
    std::string base;
    if (isAbsolute(dataHome))
        base = dataHome;
    else if (isAbsolute(home))
        base = std::string(home) + "/.local/share";
    else
        return std::nullopt;
    // Extra slashes would end up inside the joined path: "/data//" is cut to "/data".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/velmora/recordings/";
}

std::string recordingName(std::chrono::system_clock::time_point when, int counter)
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / kMillisecondsPerSecond);
    std::tm utc = {};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    // Zero padding gives fixed widths, 8+1+6+1+3+1+2 = 22 characters, so that comparing names as
    // text compares their times.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d-%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(milliseconds % kMillisecondsPerSecond), counter);
    return std::string(stamp) + kRecordingSuffix;
}

bool isRecordingName(const std::string& fileName, std::chrono::system_clock::time_point* when)
{
    const std::string suffix = kRecordingSuffix;
    // The length is checked first so that the fixed positions read below lie inside the name.
    if (fileName.size() != kStampLength + suffix.size() ||
        fileName.compare(kStampLength, suffix.size(), suffix) != 0)
        return false;
    const std::string date = fileName.substr(0, 8);
    const std::string time = fileName.substr(9, 6);
    const std::string milliseconds = fileName.substr(16, 3);
    const std::string counter = fileName.substr(20, 2);
    if (fileName[8] != '-' || fileName[15] != '-' || fileName[19] != '-' || !allDigits(date) ||
        !allDigits(time) || !allDigits(milliseconds) || !allDigits(counter))
        return false;
    std::tm utc = {};
    // The fields are known to be digits, four at most, so stoi cannot throw. A tm counts years
    // from 1900 and months from 0: 2026 becomes 126, and month 12 becomes 11.
    utc.tm_year = std::stoi(date.substr(0, 4)) - 1900;
    utc.tm_mon = std::stoi(date.substr(4, 2)) - 1;
    utc.tm_mday = std::stoi(date.substr(6, 2));
    utc.tm_hour = std::stoi(time.substr(0, 2));
    utc.tm_min = std::stoi(time.substr(2, 2));
    utc.tm_sec = std::stoi(time.substr(4, 2));
    if (utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 60)
        return false;
    // timegm reads the fields as UTC, undoing gmtime_r; mktime would shift them by the local time
    // zone.
    if (when != nullptr)
        *when = std::chrono::system_clock::from_time_t(timegm(&utc)) +
                std::chrono::milliseconds(std::stoi(milliseconds));
    return true;
}

RecordingFolder::RecordingFolder(std::optional<std::string> folder, std::size_t keep, Clock now)
    : folder(std::move(folder)), keep(keep), now(std::move(now))
{
}

std::unique_ptr<ReplayWriter> RecordingFolder::open(const std::string& header)
{
    // Keeping none also removes the recordings already there, and says nothing, as it is not a
    // failure.
    if (keep == 0)
    {
        prune(0);
        return nullptr;
    }
    if (!folder)
    {
        say("velmora: matches are not recorded: neither XDG_DATA_HOME nor HOME names a folder");
        return nullptr;
    }
    std::error_code made;
    std::filesystem::create_directories(*folder, made);
    if (made)
    {
        say("velmora: cannot make the recordings folder " + printable(*folder) + ": " +
            made.message() + "; matches are not recorded");
        return nullptr;
    }
    // The name is taken by creating the file, so that two games recording at once never share
    // one.
    const std::chrono::system_clock::time_point begun = now();
    std::string path;
    // Starting from EEXIST lets the first turn run. After that only a taken name goes on to the
    // next counter: with 00 and 01 there, the third turn creates 02 and sets 0, which ends the
    // loop.
    int lastError = EEXIST;
    for (int counter = 0; counter < kCounters && lastError == EEXIST; ++counter)
    {
        path = *folder + recordingName(begun, counter);
        const int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        lastError = descriptor < 0 ? errno : 0;
        if (descriptor >= 0)
            ::close(descriptor);
    }
    if (lastError != 0)
    {
        say("velmora: cannot write the recording " + printable(path) + ": " +
            std::strerror(lastError));
        return nullptr;
    }
    auto writer = std::make_unique<ReplayWriter>(path, header);
    if (!writer->isOpen())
    {
        // The writer found the file there, so it leaves it; it holds nothing.
        say(writer->error());
        ::unlink(path.c_str());
        return nullptr;
    }
    // Pruning waits until the new file exists, so that it counts among those kept and a failed
    // start costs no older recording.
    prune(keep);
    return writer;
}

std::vector<std::string> RecordingFolder::recordings() const
{
    std::vector<std::string> found;
    if (!folder)
        return found;
    std::error_code unread;
    // The error_code forms keep an unreadable folder from throwing; the loop ends with what was
    // found so far.
    for (std::filesystem::directory_iterator entry(*folder, unread), end; !unread && entry != end;
         entry.increment(unread))
    {
        const std::string name = entry->path().filename().string();
        if (isRecordingName(name) && entry->is_regular_file(unread))
            found.push_back(*folder + name);
    }
    // A directory is read in no set order, and prune() relies on the oldest being first.
    std::sort(found.begin(), found.end());
    return found;
}

void RecordingFolder::prune(std::size_t kept) const
{
    const std::vector<std::string> found = recordings();
    // Adding to `i` avoids an unsigned subtraction that would wrap when fewer than `kept` exist: 5
    // found with 3 kept removes two, 2 found removes none.
    for (std::size_t i = 0; i + kept < found.size(); ++i)
        ::unlink(found[i].c_str());
}

void RecordingFolder::say(const std::string& line)
{
    if (!said.empty())
        return;
    // Stored before the notice runs, so problem() already gives the line there and a say() from
    // inside it returns at once.
    said = line;
    std::cerr << line << std::endl;
    if (told)
        told(line);
}
