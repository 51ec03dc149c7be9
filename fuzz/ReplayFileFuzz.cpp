#include "FuzzCheck.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplayFormat.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Any bytes as a recording: one that is accepted holds only updates the game's controls could
// have played, with the keys' aims only unless its header allows any aim, and rebuilt tables only
// in a network match's recording, and writes back to lines that read as the very same header,
// updates and rebuilt tables in the same order; one that is refused says so in one safe line naming
// the file and the line. The same bytes as one update line, with the keys' aims only and with any
// aim, as the network will pass them on: read and written back alike, or refused in one safe line.

namespace
{
const std::string kName = "fuzz.replay";

bool sameBits(float first, float second)
{
    return std::memcmp(&first, &second, sizeof first) == 0;
}

bool sameUpdate(const UpdateInput& first, const UpdateInput& second)
{
    return sameBits(first.seconds, second.seconds) && first.spaceHeld == second.spaceHeld &&
           sameBits(first.move.x, second.move.x) && sameBits(first.move.y, second.move.y) &&
           sameBits(first.rotation, second.rotation) && sameBits(first.aimDelta, second.aimDelta);
}

bool isKeyValue(float value, float step)
{
    return value == -step || value == 0.0f || value == step;
}

bool isPlayable(const UpdateInput& update, AimRange aims)
{
    const bool aimAllowed =
        aims == AimRange::KeySteps
            ? isKeyValue(update.aimDelta, 0.025f)
            : std::isfinite(update.aimDelta) && std::fabs(update.aimDelta) <= 3.14159265f;
    return std::isfinite(update.seconds) && update.seconds >= kShortestReplayedSeconds &&
           update.seconds <= kLongestReplayedSeconds && isKeyValue(update.move.x, 1.0f) &&
           isKeyValue(update.move.y, 1.0f) && isKeyValue(update.rotation, 5.0f) && aimAllowed;
}

void checkOneLine(const std::string& line, AimRange aims)
{
    UpdateInput update;
    const std::string wrong = parseUpdateLine(line, update, aims);
    if (!wrong.empty())
    {
        require(isSafeLine(wrong), "a refused line says why in one safe line");
        return;
    }
    require(isPlayable(update, aims), "an accepted line holds an update the controls give");
    UpdateInput back;
    require(parseUpdateLine(formatUpdateLine(update), back, aims).empty(),
            "a written line reads back cleanly");
    require(sameUpdate(back, update), "a line reads back as the same update");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkOneLine(text, AimRange::KeySteps);
    checkOneLine(text, AimRange::AnyAngle);
    const ReplayReading reading = parseReplay(text, kName);

    if (!reading.error.empty())
    {
        require(reading.updates.empty() && reading.rebuilds.empty(),
                "a refused recording plays nothing");
        require(reading.warning.empty(), "a refused recording has no warning");
        require(isSafeLine(reading.error), "the error is one safe line");
        require(reading.error.rfind("velmora: " + kName + ": line ", 0) == 0,
                "the error names the file and the line");
        return 0;
    }
    if (!reading.warning.empty())
    {
        require(isSafeLine(reading.warning), "the warning is one safe line");
        require(reading.warning.rfind("velmora: " + kName + ": line ", 0) == 0,
                "the warning names the file and the line");
    }

    require(reading.rebuilds.empty() || holdsRebuilds(reading.match),
            "only a network match's recording holds rebuilt tables");
    std::string again = replayHeader(reading.match, reading.aims) + "\n";
    std::size_t rebuild = 0;
    for (std::size_t i = 0; i <= reading.updates.size(); ++i)
    {
        for (; rebuild < reading.rebuilds.size() && reading.rebuilds[rebuild].afterUpdates == i;
             ++rebuild)
            again += formatRebuildLine(reading.rebuilds[rebuild].saved) + "\n";
        if (i == reading.updates.size())
            break;
        const UpdateInput& update = reading.updates[i];
        require(isPlayable(update, reading.aims),
                "every update is one its header allows, of a length within bounds");
        again += formatUpdateLine(update) + "\n";
    }
    require(rebuild == reading.rebuilds.size(), "every rebuilt table has its place");
    const ReplayReading back = parseReplay(again, kName);
    require(back.error.empty() && back.warning.empty(), "a written recording reads back cleanly");
    require(back.updates.size() == reading.updates.size(), "every update reads back");
    require(back.aims == reading.aims, "the header reads back with the same aims");
    require(back.match.has_value() == reading.match.has_value() &&
                (!back.match || (back.match->mode == reading.match->mode &&
                                 back.match->level == reading.match->level &&
                                 back.match->rules == reading.match->rules &&
                                 back.match->networkNames == reading.match->networkNames)),
            "a match's header reads back as the same match");
    for (std::size_t i = 0; i < back.updates.size(); ++i)
        require(sameUpdate(back.updates[i], reading.updates[i]), "an update reads back unchanged");
    require(back.rebuilds.size() == reading.rebuilds.size(), "every rebuilt table reads back");
    for (std::size_t i = 0; i < back.rebuilds.size(); ++i)
        require(back.rebuilds[i].afterUpdates == reading.rebuilds[i].afterUpdates &&
                    back.rebuilds[i].saved.table == reading.rebuilds[i].saved.table &&
                    back.rebuilds[i].saved.match == reading.rebuilds[i].saved.match,
                "a rebuilt table reads back unchanged at its place");
    return 0;
}
