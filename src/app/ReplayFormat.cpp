#include "app/ReplayFormat.hpp"

#include "common/Printable.hpp"
#include "net/PlayerName.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <utility>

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

/// The values of `allowed` as a message lists them: "-5, 0 or 5".
template <std::size_t N> std::string listOf(const float (&allowed)[N])
{
    std::string list = numberText(allowed[0]);
    for (std::size_t i = 1; i < N; ++i)
        list += (i + 1 == N ? " or " : ", ") + numberText(allowed[i]);
    return list;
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

/// Between a match's mode and the name of its rules in a header.
constexpr std::string_view kRulesWord = " rules ";

/// Reads the match named after "velmora-replay 1 match " into `match`; false if it names none.
bool readMatch(std::string_view words, RecordedMatch& match)
{
    const std::size_t rules = words.find(kRulesWord);
    if (rules != std::string_view::npos)
    {
        const std::string name(words.substr(rules + kRulesWord.size()));
        if (!isRulesName(name))
            return false;
        match.rules = name;
        words = words.substr(0, rules);
    }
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

/// Between the rules and the players' names in a network match's header.
constexpr std::string_view kNamesWord = " names";

/// Reads one name of a network match's header from the front of `words`, as its length, a space
/// and the name, into `name`, and drops it from `words`; false if no player's name is there.
bool readName(std::string_view& words, std::string& name)
{
    std::size_t length = 0;
    const char* const end = words.data() + words.size();
    const auto [afterLength, error] = std::from_chars(words.data(), end, length);
    // The length as the game writes it, with no sign or leading zero, so that one header
    // has one text.
    const std::size_t digits = static_cast<std::size_t>(afterLength - words.data());
    if (error != std::errc() || words.substr(0, digits) != std::to_string(length) ||
        afterLength == end || *afterLength != ' ' || length > words.size() - digits - 1)
        return false;
    const std::string_view text = words.substr(digits + 1, length);
    if (!isPlayerName(text))
        return false;
    name = std::string(text);
    words.remove_prefix(digits + 1 + length);
    return true;
}

/// Reads the match named after "velmora-replay 2 network" into `match`; false if it names none.
bool readNetworkMatch(std::string_view words, RecordedMatch& match)
{
    if (words.substr(0, kRulesWord.size()) != kRulesWord)
        return false;
    words.remove_prefix(kRulesWord.size());
    const std::size_t rulesEnd = words.find(' ');
    if (rulesEnd == std::string_view::npos)
        return false;
    const std::string rules(words.substr(0, rulesEnd));
    if (!isRulesName(rules))
        return false;
    words.remove_prefix(rulesEnd);
    if (words.substr(0, kNamesWord.size()) != kNamesWord)
        return false;
    words.remove_prefix(kNamesWord.size());
    std::array<std::string, 2> names;
    for (std::string& name : names)
    {
        if (words.empty() || words.front() != ' ')
            return false;
        words.remove_prefix(1);
        if (!readName(words, name))
            return false;
    }
    if (!words.empty())
        return false;
    match.mode = MatchMode::VersusPlayer;
    match.rules = rules;
    match.networkNames = names;
    return true;
}
} // namespace

std::string replayHeader(const std::optional<RecordedMatch>& match)
{
    std::string header = kReplayHeader;
    if (!match)
        return header;
    if (match->networkNames)
    {
        header = std::string(kNetworkReplayHeader) + std::string(kRulesWord) + match->rules +
                 std::string(kNamesWord);
        for (const std::string& name : *match->networkNames)
            header += " " + std::to_string(name.size()) + " " + name;
        return header;
    }
    header += " match ";
    header += modeWord(match->mode);
    if (match->mode != MatchMode::VersusPlayer)
        header += std::string(" ") + nameOf(match->level);
    if (match->rules != kDefaultRules)
        header += std::string(kRulesWord) + match->rules;
    return header;
}

std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match)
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
                   "being easy, normal or hard, and optionally \"rules RULES\", RULES being " +
                   rulesNames();
        match = recorded;
        return {};
    }
    const std::string_view network = kNetworkReplayHeader;
    if (line.substr(0, network.size()) == network &&
        (line.size() == network.size() || line[network.size()] == ' '))
    {
        RecordedMatch recorded;
        if (!readNetworkMatch(line.substr(network.size()), recorded))
            return "not a network match this game knows: the first line must be \"" +
                   std::string(network) +
                   " rules RULES names\" followed by each player's name, the host's first, as "
                   "its length, a space and the name (1 to " +
                   std::to_string(kLongestPlayerName) + " printable characters), RULES being " +
                   rulesNames();
        match = recorded;
        return {};
    }
    const std::string_view prefix = kVersionPrefix;
    if (line.substr(0, prefix.size()) == prefix)
        return "version " + printable(line.substr(prefix.size()), kLongestQuote) +
               " cannot be read; this game reads version " +
               std::string(plain.substr(prefix.size()));
    return "not a replay: the first line must be \"" + std::string(kReplayHeader) + "\"";
}

bool holdsRebuilds(const std::optional<RecordedMatch>& match)
{
    return match && match->networkNames;
}

std::string formatRebuildLine(const SavedTable& saved)
{
    return kRebuildWord + savedTableText(saved);
}

std::string parseRebuildLine(std::string_view line, SavedTable& saved)
{
    const std::string_view word = kRebuildWord;
    if (line.substr(0, word.size()) != word)
        return "a rebuilt table's line begins with \"" + std::string(word) + "\"";
    SavedTable read;
    const std::string wrong = parseSavedTable(line.substr(word.size()), read);
    if (!wrong.empty())
        return "the rebuilt table cannot be read: " + wrong;
    if (read.match.empty())
        return "the rebuilt table holds no match";
    saved = std::move(read);
    return {};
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

std::string parseReplayLine(std::string_view line, UpdateInput& update)
{
    const std::string fieldCount = std::to_string(kFieldCount);
    if (line.empty())
        return "the line is empty; an update is " + fieldCount +
               " fields separated by single spaces";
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
        return "expected " + fieldCount + " fields separated by single spaces, found " +
               std::to_string(count);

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
        return "Space must be " + listOf(kSpaceValues) + found(1);
    for (std::size_t i : {2u, 3u})
    {
        if (!isOneOf(values[i], kMoveValues))
            return std::string(kFieldNames[i]) + " must be " + listOf(kMoveValues) + found(i);
    }
    if (!isOneOf(values[4], kRotationValues))
        return "rotation must be " + listOf(kRotationValues) + found(4);
    if (!isOneOf(values[5], kAimValues))
        return "the aim delta must be " + listOf(kAimValues) + found(5);

    update.seconds = values[0];
    update.spaceHeld = values[1] == 1.0f;
    update.move.Set(values[2], values[3]);
    update.rotation = values[4];
    update.aimDelta = values[5];
    return {};
}
