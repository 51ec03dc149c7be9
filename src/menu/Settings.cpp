/*
 * Turns the text of a settings file into Settings and back through one table of keys, where an
 * entry pairs the function that reads a value with the one that writes it. Parsing goes line by
 * line, looks the key up in the table and gathers a message for what is wrong instead of stopping.
 * Formatting walks the same table, so an entry added there is both read and saved. The read
 * functions return an empty string on success, or else the reason, and then leave the setting
 * untouched.
 */
#include "menu/Settings.hpp"

#include "common/Printable.hpp"
#include "net/NetAddress.hpp"
#include "net/PlayerName.hpp"

#include <charconv>
#include <iterator>

namespace
{
const char* const kOn = "on";
const char* const kOff = "off";
/// A UTF-8 byte order mark, which some editors put at the start of a text file.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Cuts spaces and tabs from both ends; text of nothing else gives an empty view. The result points
// into the caller's text, which must outlive it. For "  a b " first is 2 and last is 4, so 3
// characters are kept.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/// Reads a whole number of at most a few digits, with no sign, from `low` to `high`.
std::optional<int> numberIn(std::string_view text, int low, int high)
{
    int value = 0;
    // Five digits hold the largest limit used here, 16384, and cannot overflow an int. The test of
    // the first character refuses "-5", which from_chars would accept. Leading zeros count as
    // digits: "00050" is 50, but "000050" is refused.
    if (text.empty() || text.size() > 5 || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "80%" would otherwise pass as 80.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

/// "on" or "off".
std::string readSwitch(std::string_view value, bool& into)
{
    // The characters are compared exactly, so "On" is refused. The setting is assigned after this
    // test, which keeps its earlier value when the text is wrong.
    if (value != kOn && value != kOff)
        return "must be on or off";
    into = value == kOn;
    return "";
}

std::string readNumber(std::string_view value, int low, int high, int& into)
{
    const std::optional<int> number = numberIn(value, low, high);
    if (!number)
        return "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    into = *number;
    return "";
}

/// "WIDTHxHEIGHT" in pixels, or nothing for the largest window that fits.
std::string readWindow(std::string_view value, std::optional<WindowSize>& into)
{
    if (value.empty())
    {
        into.reset();
        return "";
    }
    // The first "x" divides the text. In "1280x720x2" the height part is "720x2", which numberIn
    // refuses.
    const std::size_t cross = value.find('x');
    const auto low = static_cast<int>(kSmallestWindowSide);
    const auto high = static_cast<int>(kLargestWindowSide);
    const std::optional<int> width = cross == std::string_view::npos
                                         ? std::nullopt
                                         : numberIn(value.substr(0, cross), low, high);
    // The height is tried once the width has been read, so having a height means having both, and
    // the width can be dereferenced below.
    const std::optional<int> height =
        width ? numberIn(value.substr(cross + 1), low, high) : std::nullopt;
    if (!height)
        return "must be WIDTHxHEIGHT, each from " + std::to_string(low) + " to " +
               std::to_string(high) + " pixels, or nothing";
    into = WindowSize{static_cast<unsigned>(*width), static_cast<unsigned>(*height)};
    return "";
}

std::string switchText(bool on)
{
    return on ? kOn : kOff;
}

/// One key of the file: how its value is read into the settings (returning "" or why it cannot
/// be) and written from them.
struct Key
{
    const char* name;
    // These are plain function pointers; the lambdas in the table convert to them because they
    // capture nothing.
    std::string (*read)(std::string_view value, Settings& into);
    std::string (*write)(const Settings& from);
};

// The order of the entries is the order of the lines in a saved file. The names are what
// parseSettings matches, so renaming one makes existing files' lines unknown settings.
const Key kKeys[] = {
    {"name",
     [](std::string_view value, Settings& into) -> std::string
     {
         // An empty name is let through before isPlayerName is asked, since it stands for the
         // default.
         if (!value.empty() && !isPlayerName(value))
             return "must be 1 to " + std::to_string(kLongestPlayerName) +
                    " printable ASCII characters, or nothing";
         into.name = std::string(value);
         return "";
     },
     [](const Settings& from) { return from.name; }},
    {"volume",
     [](std::string_view value, Settings& into)
     { return readNumber(value, 0, kMostVolume, into.volume); },
     [](const Settings& from) { return std::to_string(from.volume); }},
    {"sound", [](std::string_view value, Settings& into) { return readSwitch(value, into.sound); },
     [](const Settings& from) { return switchText(from.sound); }},
    {"fullscreen",
     [](std::string_view value, Settings& into) { return readSwitch(value, into.fullscreen); },
     [](const Settings& from) { return switchText(from.fullscreen); }},
    {"window",
     [](std::string_view value, Settings& into) { return readWindow(value, into.window); },
     [](const Settings& from)
     {
         return from.window
                    ? std::to_string(from.window->width) + "x" + std::to_string(from.window->height)
                    : std::string();
     }},
    {"level",
     [](std::string_view value, Settings& into) -> std::string
     {
         const std::optional<BotLevel> level = botLevelNamed(std::string(value));
         if (!level)
             return "must be easy, normal or hard";
         into.level = *level;
         return "";
     },
     [](const Settings& from) { return std::string(nameOf(from.level)); }},
    {"rules",
     [](std::string_view value, Settings& into) -> std::string
     {
         for (const char* rules : kRulesNames)
         {
             if (value == rules)
             {
                 into.rules = rules;
                 return "";
             }
         }
         return "must be race or eight-ball";
     },
     [](const Settings& from) { return from.rules; }},
    {"keep-recordings",
     [](std::string_view value, Settings& into) { return readSwitch(value, into.keepRecordings); },
     [](const Settings& from) { return switchText(from.keepRecordings); }},
    {"recordings",
     [](std::string_view value, Settings& into)
     { return readNumber(value, kFewestRecordingsKept, kMostRecordingsKept, into.recordingsKept); },
     [](const Settings& from) { return std::to_string(from.recordingsKept); }},
    {"relay",
     [](std::string_view value, Settings& into) -> std::string
     {
         if (!value.empty() && !isRelayAddress(value))
             return "must be HOST:PORT, or nothing";
         into.relay = std::string(value);
         return "";
     },
     [](const Settings& from) { return from.relay; }},
};
constexpr std::size_t kKeyCount = std::size(kKeys);

/// What a setting is when it cannot be read, for the message that says so.
std::string defaultShown(const Key& key)
{
    // The default is what the key writes for a fresh Settings, so the message follows the struct's
    // initial values: "100" for volume, "nothing" for relay.
    const std::string shown = key.write(Settings{});
    return shown.empty() ? "nothing" : shown;
}
} // namespace

// A new setting must be compared here as well. SettingsKeeper::change uses this to decide whether
// to save, and would take a change to a setting left out for no change.
bool Settings::operator==(const Settings& other) const
{
    return name == other.name && volume == other.volume && sound == other.sound &&
           fullscreen == other.fullscreen && window == other.window && level == other.level &&
           rules == other.rules && keepRecordings == other.keepRecordings &&
           recordingsKept == other.recordingsKept && relay == other.relay &&
           unknownLines == other.unknownLines;
}

SettingsReading parseSettings(std::string_view text, std::string_view name)
{
    SettingsReading reading;
    std::size_t lineNumber = 0;
    // The line each key was read from; 0 for none yet.
    std::size_t readAt[kKeyCount] = {};
    // The line number is captured by reference, so a message names the line being read when it is
    // raised, not the one at which this was made.
    const auto problem = [&](const std::string& what)
    {
        reading.problems.push_back("velmora: " + printable(name) + ": line " +
                                   std::to_string(lineNumber) + ": " + what);
    };
    // The mark has to go before the first line is read, or its bytes would become part of the
    // first key and make it unknown, or hide a leading "#".
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    for (std::size_t start = 0; start < text.size();)
    {
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        // On a last line without a newline, newline is npos and the length asked for runs past the
        // end; substr then stops at the end of the text.
        std::string_view line = text.substr(start, newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        // Files edited on some systems end their lines with a carriage return as well.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The length is measured after carriage returns are cut but before blanks are trimmed, and
        // it applies to comments as well.
        if (line.size() > kLongestSettingsLine)
        {
            problem("longer than " + std::to_string(kLongestSettingsLine) +
                    " bytes: the line is left out");
            continue;
        }
        const std::string_view content = trimmed(line);
        // Blank lines and comments are passed over without a message and are not stored, so
        // formatSettings does not write them back.
        if (content.empty() || content.front() == '#')
            continue;
        // The first equals sign divides key from value; later ones stay in the value.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos)
        {
            problem(quote(content) + " is not \"key = value\": the line is left out");
            continue;
        }
        const std::string_view key = trimmed(content.substr(0, equals));
        const std::string_view value = trimmed(content.substr(equals + 1));
        std::size_t k = 0;
        while (k < kKeyCount && key != kKeys[k].name)
            ++k;
        if (k == kKeyCount)
        {
            problem("unknown setting " + quote(key) + ": the line is kept as it is");
            // The line is stored with its leading and trailing blanks, not as the trimmed content,
            // and repeated unknown lines are all stored.
            reading.settings.unknownLines.emplace_back(line);
            continue;
        }
        // Lines are counted from 1, so 0 can mean that the key has not been read yet.
        if (readAt[k] != 0)
        {
            problem(std::string(kKeys[k].name) + " was set on line " + std::to_string(readAt[k]) +
                    " already: this line is left out");
            continue;
        }
        // A value that cannot be read leaves the setting free for a later line.
        const std::string wrong = kKeys[k].read(value, reading.settings);
        if (wrong.empty())
            readAt[k] = lineNumber;
        else
            problem(std::string(kKeys[k].name) + " " + quote(value) + " " + wrong + ": using " +
                    defaultShown(kKeys[k]));
    }
    return reading;
}

std::string formatSettings(const Settings& settings)
{
    // The heading starts with "#", so parseSettings skips it when the file is read again.
    std::string text = "# Velmora's settings, written by its menu: one \"key = value\" a line "
                       "(see docs/settings.md).\n";
    for (const Key& key : kKeys)
    {
        const std::string value = key.write(settings);
        // An empty value gives a line such as "relay =", which parseSettings reads back as empty.
        // Leaving the line out would hide the key from someone editing the file.
        text += std::string(key.name) + (value.empty() ? " =\n" : " = " + value + "\n");
    }
    for (const std::string& line : settings.unknownLines)
        text += line + "\n";
    return text;
}

bool isRelayAddress(std::string_view text)
{
    // The port must be written: after the last colon, and after an IPv6 address's brackets.
    const std::size_t colon = text.rfind(':');
    const std::size_t bracket = text.rfind(']');
    // A colon inside the brackets belongs to the address: in "[::1]" the last colon is at 2 and
    // the bracket at 4, so no port was written.
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
        return false;
    // Without brackets a second colon means a bare IPv6 address, whose end cannot be told from a
    // port: "::1:4000" is refused, while "[::1]:4000" goes on. A colon was found above, so the
    // text is not empty and front() may be called.
    if (text.front() != '[' && text.find(':') != colon)
        return false;
    NetAddress address;
    return parseJoinAddress(text, address).empty();
}
