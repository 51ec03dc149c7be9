/*
 * Converts an update to a line of six fields and back. Reading goes in stages: split at spaces,
 * convert each field to a float, check each value against its range or its list of allowed values,
 * and only then fill the caller's update. The lists of allowed values come from the same constants
 * that turn keys into controls, and they serve both the checks and the wording of the errors.
 */
#include "game/UpdateText.hpp"

#include "common/Printable.hpp"
#include "game/UpdateInput.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace
{
/// Fields of an update line: length, Space, move x, move y, rotation, aim delta.
constexpr std::size_t kFieldCount = 6;
// In the order of the fields on the line, since parseUpdateLine uses one index for names, fields
// and values.
const char* const kFieldNames[kFieldCount] = {"the length", "Space",    "move x",
                                              "move y",     "rotation", "the aim delta"};
/// The values the keys give each control, as the game receives them.
constexpr float kMoveValues[] = {-kCubeSpeed, 0.0f, kCubeSpeed};
constexpr float kRotationValues[] = {-kCubeTurnSpeed, 0.0f, kCubeTurnSpeed};
constexpr float kAimValues[] = {-kAimStep, 0.0f, kAimStep};
constexpr float kSpaceValues[] = {0.0f, 1.0f};

// Without a format or precision, to_chars writes the shortest digits that read back as the same
// float. It adds no terminating null, so callers must use the returned end.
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

// Compares exactly, with no tolerance: 0.025 reads back as the very float of kAimStep and passes,
// while 0.0251 does not. A negative zero equals 0 and passes too.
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
} // namespace

bool isKeyStepAim(float aimDelta)
{
    return isOneOf(aimDelta, kAimValues);
}

std::string formatUpdateLine(const UpdateInput& update)
{
    char line[128];
    char* const last = line + sizeof line;
    // Nine significant digits are enough to tell any two floats apart; the update interval, for
    // instance, is written as 0.0166666675.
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

std::string parseUpdateLine(std::string_view line, UpdateInput& update, AimRange aims)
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
        // Two spaces in a row, or one at either end of the line, show up as an empty field. After
        // a final space, start equals the line's size, which find and substr both accept.
        emptyField = emptyField || field.empty();
        if (count < kFieldCount)
            fields[count] = field;
        // Goes on counting past the sixth field, which is no longer stored, so that the message
        // can give the real number found.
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
        if (error == std::errc::result_out_of_range)
            return std::string(kFieldNames[i]) + " is out of range: " + quote(text);
        // from_chars stops at the first character it cannot use, so "1x" converts without an
        // error; only comparing the end with the field's end rejects it.
        if (error != std::errc() || end != text.data() + text.size())
            return std::string(kFieldNames[i]) + " is not a number: " + quote(text);
    }

    // Every field is a number here, so it is short unless it has many digits.
    const auto found = [&](std::size_t i)
    { return ", found " + printable(fields[i], kLongestQuote); };
    // from_chars also accepts "inf" and "nan". This check must come first because NaN compares
    // false with both limits below and would pass them.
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
    if (aims == AimRange::KeySteps && !isOneOf(values[5], kAimValues))
        return "the aim delta must be " + listOf(kAimValues) + found(5);
    if (!std::isfinite(values[5]) || std::fabs(values[5]) > kLargestAimDelta)
        return "the aim delta must be a finite angle from " + numberText(-kLargestAimDelta) +
               " to " + numberText(kLargestAimDelta) + found(5);

    // Reached only when every field has passed, so an error leaves the caller's update untouched.
    update.seconds = values[0];
    update.spaceHeld = values[1] == 1.0f;
    update.move.Set(values[2], values[3]);
    update.rotation = values[4];
    update.aimDelta = values[5];
    return {};
}
