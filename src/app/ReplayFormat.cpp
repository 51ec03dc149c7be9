/*
 * Turns the header and the rebuilt-table lines of a recording into text and back. For writing,
 * keyStepsHeader builds a version 1 or 2 header and replayHeader swaps its version digit when the
 * aims may be any angle. Reading goes the other way: the parseReplayHeader that takes `aims`
 * restores the digit and hands the line to the other one, which picks the form and leaves the
 * words to readMatch or readNetworkMatch. The public parsers return an empty string on success and
 * change the caller's result only then. Nothing is kept between calls; writer and reader agree
 * through the shared words and constants.
 */
#include "app/ReplayFormat.hpp"

#include "common/Printable.hpp"
#include "net/PlayerName.hpp"

#include <charconv>
#include <cstddef>
#include <utility>

namespace
{
constexpr char kVersionPrefix[] = "velmora-replay ";

/// The word for each match mode in a header.
const char* modeWord(MatchMode mode)
{
    switch (mode)
    {
    case MatchMode::VersusBot:
        return "bot";
    case MatchMode::VersusPlayer:
        return "player";
    // This mode takes the return after the switch, which also gives the function a result on every
    // path.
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
    // The rules come off the end first, so that only the mode and level remain: "bot hard rules
    // eight-ball" gives "eight-ball" and leaves "bot hard". Without this word, `match.rules` keeps
    // the value it came with, kDefaultRules for a new RecordedMatch.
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
    // The words are compared with modeWord, which the writer uses too, so a changed word changes
    // in both directions at once.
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
    // The order matters: `afterLength` is compared with `end` before it is read, and only a
    // character found there makes `words.size() - digits - 1` certain not to wrap below zero. A
    // length of "03" is refused here, because to_string gives "3".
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
    // The space before each name is taken here and the rest by readName. From " 3 Sam 8 Player 2",
    // the first round drops the space and then 5 bytes, leaving " 8 Player 2"; the second drops
    // the space and 10 bytes, leaving nothing.
    for (std::string& name : names)
    {
        if (words.empty() || words.front() != ' ')
            return false;
        words.remove_prefix(1);
        if (!readName(words, name))
            return false;
    }
    // The lengths say where the names end, so text after the second name is an error and not part
    // of it.
    if (!words.empty())
        return false;
    match.mode = MatchMode::VersusPlayer;
    match.rules = rules;
    match.networkNames = names;
    return true;
}
} // namespace

namespace
{
/// The header of a recording of the keys' aims.
std::string keyStepsHeader(const std::optional<RecordedMatch>& match)
{
    std::string header = kReplayHeader;
    if (!match)
        return header;
    // This must come before the mode is looked at: a network match has the mode of two players and
    // would otherwise be written as "match player". Its rules are named even when they are the
    // default, because readNetworkMatch requires them.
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
    // Leaving out the default rules loses nothing, since readMatch leaves kDefaultRules in place
    // when none are named.
    if (match->rules != kDefaultRules)
        header += std::string(kRulesWord) + match->rules;
    return header;
}
} // namespace

std::string replayHeader(const std::optional<RecordedMatch>& match, AimRange aims)
{
    // Both kinds of header have a one-digit version at kVersionAt, so replacing one character is
    // enough: "velmora-replay 1 match bot hard" becomes "velmora-replay 3 match bot hard".
    std::string header = keyStepsHeader(match);
    if (aims == AimRange::AnyAngle)
        header[kVersionAt] = kAnyAimVersion;
    return header;
}

// Tries the known forms in turn, and words the error for the form the line comes closest to. A
// header without a match leaves `match` as it was, so the caller should pass it empty.
std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string_view plain = kReplayHeader;
    if (line == plain)
        return {};
    const std::string_view matchPrefix = " match ";
    // The first test also protects the second, as substr throws for a start beyond the end of the
    // line. "velmora-replay 10" passes the first and fails the second, and so is reported below as
    // an unknown version.
    if (line.substr(0, plain.size()) == plain &&
        line.substr(plain.size(), matchPrefix.size()) == matchPrefix)
    {
        // Filled apart from `match`, because readMatch may already have stored the rules when it
        // fails on the mode or level.
        RecordedMatch recorded;
        if (!readMatch(line.substr(plain.size() + matchPrefix.size()), recorded))
            return "not a match this game knows: the first line must be \"" + std::string(plain) +
                   " match\" followed by \"bot LEVEL\", \"player\" or \"bots LEVEL\", LEVEL "
                   "being " +
                   botLevelNames("") + ", and optionally \"rules RULES\", RULES being " +
                   rulesNames();
        match = recorded;
        return {};
    }
    const std::string_view network = kNetworkReplayHeader;
    // The word must end here, by a space or the end of the line, so that a longer word beginning
    // with "network" is not taken for it.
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

std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match,
                              AimRange& aims)
{
    const std::string_view plain = kReplayHeader;
    // True for every line that is not of version kAnyAimVersion. The last test wants the version
    // to end after one digit: "velmora-replay 30" is passed on unchanged and refused as version
    // 30, while a lone carriage return after the 3 is accepted.
    if (line.size() <= kVersionAt || line.substr(0, kVersionAt) != plain.substr(0, kVersionAt) ||
        line[kVersionAt] != kAnyAimVersion ||
        (line.size() > kVersionAt + 1 && line[kVersionAt + 1] != ' ' &&
         line.substr(kVersionAt + 1) != "\r"))
    {
        const std::string wrong = parseReplayHeader(line, match);
        if (wrong.empty())
            aims = AimRange::KeySteps;
        return wrong;
    }
    // The rest is read as the header of the version whose recordings hold the same matches.
    std::string same(line);
    // What follows the digit decides which version to restore: " network" gives 2, anything else
    // 1. The comparison starts at most at the end of `same`, which is allowed even when the line
    // stops at its digit.
    const std::string_view network = kNetworkReplayHeader;
    const bool isNetwork = same.compare(kVersionAt + 1, network.size() - kVersionAt - 1,
                                        network.substr(kVersionAt + 1)) == 0;
    same[kVersionAt] = isNetwork ? network[kVersionAt] : plain[kVersionAt];
    const std::string wrong = parseReplayHeader(same, match);
    if (wrong.empty())
        aims = AimRange::AnyAngle;
    return wrong;
}

// Only a network header fills in the names, so their presence marks such a match; the mode alone
// would not tell it from two players at one computer.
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
    // Read into a table of its own and moved out at the end, so that a failure leaves `saved`
    // untouched.
    SavedTable read;
    const std::string wrong = parseSavedTable(line.substr(word.size()), read);
    if (!wrong.empty())
        return "the rebuilt table cannot be read: " + wrong;
    if (read.match.empty())
        return "the rebuilt table holds no match";
    saved = std::move(read);
    return {};
}
