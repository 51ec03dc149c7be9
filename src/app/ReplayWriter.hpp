#pragma once

#include "app/ReplayFormat.hpp"
#include "game/UpdateInput.hpp"
#include "match/SavedTable.hpp"

#include <cstdio>
#include <optional>
#include <string>

/// Writes a recording as play goes: the header, then one line per update. The header says the
/// keys' aims only (AimRange::KeySteps) until an update with another aim comes; its version is
/// then rewritten in place, to kAnyAimVersion, so a recording that holds only the keys' aims
/// keeps the header recordings always had. That needs a file that can be written at its start
/// again: written to a pipe, such an update ends the recording with an error. The lines reach the
/// file after about every second of play, so a process killed mid-game loses at most the last
/// second; closing writes the rest. The file is opened at once, so that a path that cannot be
/// written is known before play; its header is written then too, or, for a match over the
/// network, whose rules and names come with the other side, once the match begins.
class ReplayWriter
{
public:
    /// Creates or empties the file at `path` and writes `header` as its first line; with no
    /// header, the first line waits for writeHeader(). When that fails, isOpen() is false and
    /// error() says why.
    explicit ReplayWriter(std::string path,
                          const std::optional<std::string>& header = std::string(kReplayHeader));
    /// Closes the file, writing whatever is left.
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    bool isOpen() const { return file != nullptr; }
    /// One line naming the file and the reason it could not be opened or written.
    const std::string& error() const { return problem; }
    const std::string& path() const { return filePath; }

    /// Whether the first line has been written (or was to be, when writing failed).
    bool hasHeader() const { return headerWritten; }
    /// Writes `header` as the first line of a writer made without one, at once. Returns false
    /// as write() does.
    bool writeHeader(const std::string& header);
    /// Adds one update. Returns false when writing failed: the recording then stops and
    /// error() says why. The first update whose aim is not one of the keys' steps makes the
    /// header's version kAnyAimVersion first.
    bool write(const UpdateInput& update);
    /// Adds a line saying that the game was rebuilt from `saved` before the next update, so that
    /// a replay rebuilds it at the same point. Returns false as write() does.
    bool writeRebuild(const SavedTable& saved);
    /// Writes whatever is left and closes the file; later updates are not recorded. Returns
    /// whether the whole recording reached the file, on every call. A file this writer created
    /// and never wrote a header into holds nothing and is removed.
    bool close();

private:
    /// Closes the file after a failed write, keeping the reason `errorNumber` (an errno value).
    /// A file this writer created and could write nothing into is removed.
    bool fail(int errorNumber);
    /// As fail(), keeping `reason`.
    bool fail(const std::string& reason);
    /// Closes the file and removes it if this writer created it and it is empty.
    void closeAndRemoveIfEmpty();
    /// Writes `line` and a newline. Returns false as write() does.
    bool writeLine(const std::string& line);
    /// Makes the header written at the file's start say that any aim follows. Returns false as
    /// write() does.
    bool allowAnyAim();

    std::string filePath;
    std::FILE* file = nullptr;
    /// Whether opening the file created it, rather than emptying a file that was there.
    bool created = false;
    bool headerWritten = false;
    /// Whether the header says that the updates may hold any aim.
    bool anyAim = false;
    std::string problem;
    /// Seconds of play written since the file was last brought up to date.
    float unflushedSeconds = 0.0f;
};

/// The most seconds of play a recording holds back from its file.
constexpr float kRecordingFlushSeconds = 1.0f;
