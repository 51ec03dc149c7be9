#pragma once

#include "app/ReplayWriter.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The folder the menu's matches are recorded into by themselves: `dataHome`/velmora/recordings/,
/// `dataHome` being $XDG_DATA_HOME, or else `home`/.local/share with `home` being $HOME. A value
/// that is not an absolute path is passed over, as the XDG base directories ask. Returns the
/// folder with a slash at its end, or nothing when neither names one. Either may be null.
std::optional<std::string> recordingsFolder(const char* dataHome, const char* home);

/// The recordings the menu makes, one file a match in one folder, named after the moment each
/// began (in UTC, to the millisecond, with a counter after it) so that the names sort by time
/// and never collide: "20261218-073612-123-00.replay". The newest `keep` are kept; only files
/// named so are ever removed, so a file the player put there stays. What goes wrong (a folder
/// that cannot be made, a full disk) is said once for as long as this object lives, on standard
/// error and to the notice, and the match is played all the same.
class RecordingFolder
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    /// Told the one line that says what went wrong, for the window to show it.
    using Notice = std::function<void(const std::string& line)>;

    /// `folder` as recordingsFolder gives it, nothing for none; `keep` how many recordings are
    /// kept, the new one included: 0 keeps none, and nothing is recorded. `now` gives the time
    /// each recording is named after.
    RecordingFolder(std::optional<std::string> folder, std::size_t keep,
                    Clock now = std::chrono::system_clock::now);

    /// A new recording in the folder, `header` written, the oldest past the newest `keep`
    /// removed; null when nothing is kept, or nothing can be, which is then said once.
    std::unique_ptr<ReplayWriter> open(const std::string& header);
    /// Removes the oldest of the folder's recordings until the newest `kept` are left.
    void prune(std::size_t kept) const;
    /// The paths of the folder's recordings, named as this class names them, oldest first.
    std::vector<std::string> recordings() const;

    /// Says `line` on standard error and to the notice, unless a line was said already.
    void say(const std::string& line);
    void setNotice(Notice notice) { told = std::move(notice); }
    /// The line said, empty while nothing went wrong.
    const std::string& problem() const { return said; }
    const std::optional<std::string>& path() const { return folder; }

private:
    std::optional<std::string> folder;
    std::size_t keep;
    Clock now;
    Notice told;
    std::string said;
};

/// Whether `fileName` is named as RecordingFolder names a recording; its moment then goes into
/// `when`, when given.
bool isRecordingName(const std::string& fileName,
                     std::chrono::system_clock::time_point* when = nullptr);
/// The name of a recording begun at `when`, with `counter` (0 to 99) after it.
std::string recordingName(std::chrono::system_clock::time_point when, int counter);
