#include "app/ReplayFile.hpp"

#include "common/Printable.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace
{
/// Fields of an update line: length, Space, move x, move y, rotation, aim delta.
constexpr std::size_t kFieldCount = 6;
const char* const kFieldNames[kFieldCount] = {"the length", "Space",    "move x",
                                              "move y",     "rotation", "the aim delta"};
/// The values the keys give each control, as the game receives them.
constexpr float kMoveValues[] = {-kCubeSpeed, 0.0f, kCubeSpeed};
constexpr float kRotationValues[] = {-kCubeTurnSpeed, 0.0f, kCubeTurnSpeed};
constexpr float kAimValues[] = {-kAimStep, 0.0f, kAimStep};
constexpr float kSpaceValues[] = {0.0f, 1.0f};
constexpr char kVersionPrefix[] = "velmora-replay ";
/// The most bytes of a field or a version that a message repeats.
constexpr std::size_t kLongestQuote = 40;
/// The most bytes read before the first line is checked: a header line is far shorter.
constexpr std::size_t kHeaderReadBytes = 4096;
constexpr long long kBytesPerMebibyte = 1024 * 1024;

char* writeNumber(char* first, char* last, float value)
{
    return std::to_chars(first, last, value).ptr;
}

/// The shortest text that reads back as `value`.
std::string numberText(float value)
{
    char text[32];
    return std::string(text, writeNumber(text, text + sizeof text, value));
}

template <std::size_t N> bool isOneOf(float value, const float (&allowed)[N])
{
    for (float candidate : allowed)
    {
        if (value == candidate)
            return true;
    }
    return false;
}

/// Reads the update on one line into `update`; returns what is wrong with it, or nothing.
std::string readUpdate(std::string_view line, UpdateInput& update)
{
    if (line.empty())
        return "the line is empty; an update is 6 fields separated by single spaces";
    std::string_view fields[kFieldCount];
    std::size_t count = 0;
    bool emptyField = false;
    for (std::size_t start = 0;;)
    {
        const std::size_t space = line.find(' ', start);
        const std::string_view field = line.substr(start, space - start);
        emptyField = emptyField || field.empty();
        if (count < kFieldCount)
            fields[count] = field;
        ++count;
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    if (emptyField)
        return "fields must be separated by single spaces";
    if (count != kFieldCount)
        return "expected 6 fields separated by single spaces, found " + std::to_string(count);

    float values[kFieldCount] = {};
    for (std::size_t i = 0; i < kFieldCount; ++i)
    {
        const std::string_view text = fields[i];
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), values[i]);
        const std::string quoted = "\"" + printable(text, kLongestQuote) + "\"";
        if (error == std::errc::result_out_of_range)
            return std::string(kFieldNames[i]) + " is out of range: " + quoted;
        if (error != std::errc() || end != text.data() + text.size())
            return std::string(kFieldNames[i]) + " is not a number: " + quoted;
    }

    // Every field is a number here, so it is short unless it has many digits.
    const auto found = [&](std::size_t i)
    { return ", found " + printable(fields[i], kLongestQuote); };
    if (!std::isfinite(values[0]))
        return "the length must be finite" + found(0);
    if (values[0] < kShortestReplayedSeconds)
        return "the length must be at least " + numberText(kShortestReplayedSeconds) + " s" +
               found(0);
    if (values[0] > kLongestReplayedSeconds)
        return "the length must be at most " + numberText(kLongestReplayedSeconds) +
               " s (one day)" + found(0);
    if (!isOneOf(values[1], kSpaceValues))
        return "Space must be 0 or 1" + found(1);
    for (std::size_t i : {2u, 3u})
    {
        if (!isOneOf(values[i], kMoveValues))
            return std::string(kFieldNames[i]) + " must be -1, 0 or 1" + found(i);
    }
    if (!isOneOf(values[4], kRotationValues))
        return "rotation must be -5, 0 or 5" + found(4);
    if (!isOneOf(values[5], kAimValues))
        return "the aim delta must be -0.025, 0 or 0.025" + found(5);

    update.seconds = values[0];
    update.spaceHeld = values[1] == 1.0f;
    update.move.Set(values[2], values[3]);
    update.rotation = values[4];
    update.aimDelta = values[5];
    return {};
}

/// The word for each match mode in a header.
const char* modeWord(MatchMode mode)
{
    switch (mode)
    {
    case MatchMode::VersusBot:
        return "bot";
    case MatchMode::VersusPlayer:
        return "player";
    case MatchMode::BotAgainstBot:
        break;
    }
    return "bots";
}

/// Reads the match named after "velmora-replay 1 match " into `match`; false if it names none.
bool readMatch(std::string_view words, RecordedMatch& match)
{
    const std::size_t space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    const std::string_view level =
        space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    for (MatchMode mode : {MatchMode::VersusBot, MatchMode::VersusPlayer, MatchMode::BotAgainstBot})
    {
        if (word != modeWord(mode))
            continue;
        match.mode = mode;
        // Two players need no level; a bot always has one.
        if (mode == MatchMode::VersusPlayer)
            return space == std::string_view::npos;
        const std::optional<BotLevel> named = botLevelNamed(std::string(level));
        if (!named)
            return false;
        match.level = *named;
        return true;
    }
    return false;
}

/// Recognises the first line of a recording, without its newline: the game's header, or a
/// match's, whose match goes into `match`. Returns what is wrong with it, or nothing.
std::string checkHeader(std::string_view line, std::optional<RecordedMatch>& match)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string_view plain = kReplayHeader;
    if (line == plain)
        return {};
    const std::string_view matchPrefix = " match ";
    if (line.substr(0, plain.size()) == plain &&
        line.substr(plain.size(), matchPrefix.size()) == matchPrefix)
    {
        RecordedMatch recorded;
        if (!readMatch(line.substr(plain.size() + matchPrefix.size()), recorded))
            return "not a match this game knows: the first line must be \"" + std::string(plain) +
                   " match\" followed by \"bot LEVEL\", \"player\" or \"bots LEVEL\", LEVEL "
                   "being easy, normal or hard";
        match = recorded;
        return {};
    }
    const std::string_view prefix = kVersionPrefix;
    if (line.substr(0, prefix.size()) == prefix)
        return "version " + printable(line.substr(prefix.size()), kLongestQuote) +
               " cannot be read; this game reads version 1";
    return "not a replay: the first line must be \"" + std::string(kReplayHeader) + "\"";
}

/// The one line that says what is wrong at a line of the recording that messages call `name`.
std::string lineError(const std::string& name, std::size_t lineNumber, const std::string& reason)
{
    return "velmora: " + printable(name) + ": line " + std::to_string(lineNumber) + ": " + reason;
}
} // namespace

std::string replayHeader(const std::optional<RecordedMatch>& match)
{
    std::string header = kReplayHeader;
    if (!match)
        return header;
    header += " match ";
    header += modeWord(match->mode);
    if (match->mode != MatchMode::VersusPlayer)
        header += std::string(" ") + nameOf(match->level);
    return header;
}

std::string formatReplayLine(const UpdateInput& update)
{
    char line[128];
    char* const last = line + sizeof line;
    char* end = std::to_chars(line, last, update.seconds, std::chars_format::general, 9).ptr;
    *end++ = ' ';
    *end++ = update.spaceHeld ? '1' : '0';
    for (float value : {update.move.x, update.move.y, update.rotation, update.aimDelta})
    {
        *end++ = ' ';
        end = writeNumber(end, last, value);
    }
    return std::string(line, end);
}

ReplayReading parseReplay(const std::string& text, const std::string& name)
{
    ReplayReading reading;
    const auto fail = [&](std::size_t lineNumber, const std::string& reason)
    {
        reading.updates.clear();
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
            const std::string wrong = checkHeader(line, reading.match);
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
        UpdateInput update;
        const std::string wrong = readUpdate(line, update);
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
            const std::string wrong = checkHeader(std::string_view(text).substr(0, newline), match);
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
