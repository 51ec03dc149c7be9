#pragma once

#include "app/ReplayFormat.hpp"
#include "game/UpdateInput.hpp"

#include <optional>
#include <string>
#include <vector>

/// The largest recording that is read, bytes: 64 MiB, 10 hours of play at 60 updates a second
/// even with the longest lines the game writes.
constexpr long long kLargestReplayBytes = 64ll * 1024 * 1024;

/// A recording read from a file and checked in full.
struct ReplayReading
{
    std::vector<UpdateInput> updates;
    /// The rebuilt tables among the updates, in order; only a network match's recording has any.
    std::vector<RecordedRebuild> rebuilds;
    /// The match the recording holds, as its header says; none for the game without a match.
    std::optional<RecordedMatch> match;
    /// The aims its updates may hold, as its header says.
    AimRange aims = AimRange::KeySteps;
    /// Why the recording cannot be played back, one line naming the file and the line number;
    /// empty when it can.
    std::string error;
    /// One line to show before playing it back, about a last line that was cut off; empty when
    /// there is none.
    std::string warning;
};

/// Reads and checks the recording at `path`: its first line a header, every other line an update,
/// each as parseReplayHeader and parseUpdateLine read them, or, in a network match's recording,
/// a rebuilt table, as parseRebuildLine reads it. A last line without its newline is
/// what a recorder killed while writing leaves; it is left out, with a warning. The first line is
/// checked before the rest is read, and a file larger than kLargestReplayBytes is refused without
/// reading it all, so an endless source is refused too.
ReplayReading readReplay(const std::string& path);
/// Checks and reads `text`, the content of a recording that messages call `name`.
ReplayReading parseReplay(const std::string& text, const std::string& name);
