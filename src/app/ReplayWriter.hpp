#pragma once

#include "app/ReplayFormat.hpp"
#include "app/SavedTable.hpp"
#include "game/UpdateInput.hpp"

#include <cstdio>
#include <string>

/// Writes a recording as play goes: the header at once, then one line per update. The lines
/// reach the file after about every second of play, so a process killed mid-game loses at most
/// the last second; closing writes the rest.
class ReplayWriter
{
public:
    /// Creates or empties the file at `path` and writes `header` as its first line. When that
    /// fails, isOpen() is false and error() says why.
    explicit ReplayWriter(std::string path, const std::string& header = kReplayHeader);
    /// Closes the file, writing whatever is left.
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    bool isOpen() const { return file != nullptr; }
    /// One line naming the file and the reason it could not be opened or written.
    const std::string& error() const { return problem; }
    const std::string& path() const { return filePath; }

    /// Adds one update. Returns false when writing failed: the recording then stops and
    /// error() says why.
    bool write(const UpdateInput& update);
    /// Adds a line saying that the game was rebuilt from `saved` before the next update, so that
    /// a replay rebuilds it at the same point. Returns false as write() does.
    bool writeRebuild(const SavedTable& saved);
    /// Writes whatever is left and closes the file; later updates are not recorded. Returns
    /// whether the whole recording reached the file, on every call.
    bool close();

private:
    /// Closes the file after a failed write, keeping the reason `errorNumber` (an errno value).
    /// A file this writer created and could write nothing into is removed.
    bool fail(int errorNumber);
    /// Writes `line` and a newline. Returns false as write() does.
    bool writeLine(const std::string& line);

    std::string filePath;
    std::FILE* file = nullptr;
    /// Whether opening the file created it, rather than emptying a file that was there.
    bool created = false;
    std::string problem;
    /// Seconds of play written since the file was last brought up to date.
    float unflushedSeconds = 0.0f;
};

/// The most seconds of play a recording holds back from its file.
constexpr float kRecordingFlushSeconds = 1.0f;
