#include "app/ReplayFile.hpp"

#include "common/Printable.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace
{
/// The most bytes read before the first line is checked: a header line is far shorter.
constexpr std::size_t kHeaderReadBytes = 4096;
constexpr long long kBytesPerMebibyte = 1024 * 1024;

/// The one line that says what is wrong at a line of the recording that messages call `name`.
std::string lineError(const std::string& name, std::size_t lineNumber, const std::string& reason)
{
    return "velmora: " + printable(name) + ": line " + std::to_string(lineNumber) + ": " + reason;
}
} // namespace

ReplayReading parseReplay(const std::string& text, const std::string& name)
{
    ReplayReading reading;
    const auto fail = [&](std::size_t lineNumber, const std::string& reason)
    {
        reading.updates.clear();
        reading.rebuilds.clear();
        reading.error = lineError(name, lineNumber, reason);
        return reading;
    };
    if (text.empty())
        return fail(1, "the file is empty; a replay starts with \"" + std::string(kReplayHeader) +
                           "\"");

    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();)
    {
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        std::string_view line = std::string_view(text).substr(start, newline - start);
        start = newline == std::string::npos ? text.size() : newline + 1;
        if (lineNumber == 1)
        {
            const std::string wrong = parseReplayHeader(line, reading.match, reading.aims);
            if (!wrong.empty())
                return fail(lineNumber, wrong);
            continue;
        }
        // Files edited on some systems end their lines with a carriage return as well.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (newline == std::string::npos)
        {
            reading.warning = "velmora: " + printable(name) + ": line " +
                              std::to_string(lineNumber) +
                              " is cut off (it has no newline); replaying the " +
                              std::to_string(reading.updates.size()) +
                              (reading.updates.size() == 1 ? " update" : " updates") + " before it";
            break;
        }
        if (line.substr(0, std::strlen(kRebuildWord)) == kRebuildWord)
        {
            if (!holdsRebuilds(reading.match))
                return fail(lineNumber, "a rebuilt table is read only in the recording of a "
                                        "network match (\"" +
                                            std::string(kNetworkReplayHeader) + "\")");
            RecordedRebuild rebuild;
            rebuild.afterUpdates = reading.updates.size();
            const std::string wrong = parseRebuildLine(line, rebuild.saved);
            if (!wrong.empty())
                return fail(lineNumber, wrong);
            reading.rebuilds.push_back(std::move(rebuild));
            continue;
        }
        UpdateInput update;
        const std::string wrong = parseUpdateLine(line, update, reading.aims);
        if (!wrong.empty())
            return fail(lineNumber, wrong);
        reading.updates.push_back(update);
    }
    return reading;
}

ReplayReading readReplay(const std::string& path)
{
    ReplayReading reading;
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    const auto fail = [&](std::string error)
    {
        if (file != nullptr)
            std::fclose(file);
        reading.error = std::move(error);
        return reading;
    };
    const auto unreadable = [&](const std::string& reason)
    { return fail("velmora: cannot read the replay " + printable(path) + ": " + reason); };
    if (file == nullptr)
        return unreadable(std::strerror(errno));
    const std::string tooLarge = "it is larger than " +
                                 std::to_string(kLargestReplayBytes / kBytesPerMebibyte) +
                                 " MiB, the most a recording holds (10 hours of play)";

    // A file's size is known at once. A pipe or a device is measured as it is read; once its
    // header has been read, room for the largest recording is set aside, so that memory is
    // taken only as the room fills and the text is never copied to grow.
    std::string text;
    struct stat status = {};
    const bool sized = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    if (sized && status.st_size > kLargestReplayBytes)
        return unreadable(tooLarge);
    if (sized)
        text.reserve(static_cast<std::size_t>(status.st_size));
    bool headerChecked = false;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        if (text.size() + count > static_cast<std::size_t>(kLargestReplayBytes))
            return unreadable(tooLarge);
        text.append(buffer, count);
        if (headerChecked)
            continue;
        // The first line is checked as soon as it is there, before anything more is read.
        const std::size_t newline = text.find('\n');
        if (newline != std::string::npos || text.size() >= kHeaderReadBytes)
        {
            std::optional<RecordedMatch> match;
            AimRange aims = AimRange::KeySteps;
            const std::string wrong =
                parseReplayHeader(std::string_view(text).substr(0, newline), match, aims);
            if (!wrong.empty())
                return fail(lineError(path, 1, wrong));
            headerChecked = true;
            if (!sized)
                text.reserve(static_cast<std::size_t>(kLargestReplayBytes));
        }
    }
    // A directory opens for reading on some systems; reading it then fails.
    if (std::ferror(file) != 0)
        return unreadable(std::strerror(errno));
    std::fclose(file);
    return parseReplay(text, path);
}
