/*
 * Parses a state line from left to right. The constructor checks the whole line's length, bytes
 * and spacing first, so next() can cut words at single spaces without checking them again. Each
 * typed read takes its word through next(), directly or by way of another read, and reports
 * trouble through fail(). Once a problem is set, next() hands out no more words, so a caller can
 * chain reads and look at the error once.
 */
#include "common/StateReader.hpp"

#include "common/Printable.hpp"
#include "common/StateWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

// Only a view of the line is kept, so its characters must outlive the reader and any view that
// rest() returned.
StateReader::StateReader(std::string_view line, std::size_t longest) : all(line)
{
    if (line.empty())
    {
        problem = "the text is empty";
        return;
    }
    if (line.size() > longest)
    {
        problem = "the text is " + std::to_string(line.size()) + " bytes long, more than " +
                  std::to_string(longest);
        return;
    }
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (!isPrintableAscii(line[i]))
        {
            problem = "byte " + std::to_string(i + 1) +
                      " is not printable ASCII: " + printable(line.substr(i, 1));
            return;
        }
        // A space may not come first, last or before another space. Of two spaces in a row, the
        // first is the one reported.
        const bool spaceOutOfPlace =
            line[i] == ' ' && (i == 0 || i + 1 == line.size() || line[i + 1] == ' ');
        if (spaceOutOfPlace)
        {
            problem = "byte " + std::to_string(i + 1) + ": words are separated by single spaces";
            return;
        }
    }
}

// Keeps the first problem and ignores later ones. It returns false in every case, so a read can
// report and give up in one statement.
bool StateReader::fail(const std::string& why)
{
    if (problem.empty())
        problem = "word " + std::to_string(wordNumber) + ": " + why;
    return false;
}

bool StateReader::next(std::string_view& word, const char* what)
{
    if (!problem.empty())
        return false;
    if (position >= all.size())
    {
        // Counts the missing word too, so the message gives the place where it should be: after
        // three words it says word 4.
        ++wordNumber;
        return fail(std::string("the text ends where ") + what + " should be");
    }
    // For the last word find() returns npos, which min() turns into the line's length. In "ab 12"
    // the first word ends at 2 and position becomes 3; the second ends at 5 and position becomes
    // 6. That is past the end, which is why the tests for the end use the size as a bound, not as
    // an exact match.
    const std::size_t end = std::min(all.find(' ', position), all.size());
    word = all.substr(position, end - position);
    position = end + 1;
    ++wordNumber;
    return true;
}

std::string_view StateReader::rest() const
{
    return position >= all.size() ? std::string_view() : all.substr(position);
}

bool StateReader::expect(std::string_view keyword)
{
    std::string_view word;
    const std::string what = "'" + std::string(keyword) + "'";
    if (!next(word, what.c_str()))
        return false;
    if (word != keyword)
        return fail("expected " + what + ", found " + quote(word, '\''));
    return true;
}

bool StateReader::integer(long long& value, long long lowest, long long highest, const char* what)
{
    std::string_view word;
    if (!next(word, what))
        return false;
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    // One canonical form per number: no sign but '-', no leading zeros.
    bool read = !digits.empty() && digits.size() <= 18 && (digits[0] != '0' || digits.size() == 1);
    long long magnitude = 0;
    // At most 18 digits, so the magnitude cannot overflow; a longer word is refused unread.
    for (std::size_t i = 0; read && i < digits.size(); ++i)
    {
        const char c = digits[i];
        read = c >= '0' && c <= '9';
        magnitude = magnitude * 10 + (c - '0');
    }
    // Minus zero would be a second way to write 0, so it is refused.
    read = read && !(negative && magnitude == 0);
    if (!read)
        return fail(std::string(what) + ": " + quote(word, '\'') + " is not a whole number");
    // Stored before the range check, so after a failure the caller's variable may hold a number
    // outside the limits.
    value = negative ? -magnitude : magnitude;
    if (value < lowest || value > highest)
        return fail(std::string(what) + ": " + std::to_string(value) + " is outside " +
                    std::to_string(lowest) + " to " + std::to_string(highest));
    return true;
}

bool StateReader::integer(int& value, int lowest, int highest, const char* what)
{
    // The limits are ints, so a number accepted by the wider read fits the cast below. On failure
    // `value` stays unchanged.
    long long wide = 0;
    if (!integer(wide, lowest, highest, what))
        return false;
    value = static_cast<int>(wide);
    return true;
}

bool StateReader::flag(bool& value, const char* what)
{
    std::string_view word;
    if (!next(word, what))
        return false;
    if (word != "0" && word != "1")
        return fail(std::string(what) + ": expected 0 or 1, found " + quote(word, '\''));
    value = word == "1";
    return true;
}

// The callers ask for 4, 8 or 16 digits, which fit in 64 bits at four bits each. `value` changes
// even when the word is refused, so they pass a local variable.
bool StateReader::hexBits(std::uint64_t& value, std::size_t digits, const char* what)
{
    std::string_view word;
    if (!next(word, what))
        return false;
    bool read = word.size() == digits;
    value = 0;
    for (const char c : word)
    {
        const int digit = hexDigitValue(c);
        read = read && digit >= 0;
        // Each digit moves the earlier ones up by four bits: "1a" gives 1, then 16 + 10 = 26. A
        // bad digit counts as 0 here, and the word is refused after the loop.
        value = (value << 4) | static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
    }
    if (!read)
        return fail(std::string(what) + ": expected " + std::to_string(digits) +
                    " lower-case hexadecimal digits, found " + quote(word, '\''));
    return true;
}

bool StateReader::finiteFloat(float& value, const char* what)
{
    std::uint64_t bits = 0;
    if (!hexBits(bits, 8, what))
        return false;
    const auto narrow = static_cast<std::uint32_t>(bits);
    // Copies the bits instead of converting the number: with IEEE floats, 3f800000 becomes 1.0,
    // not 1065353216.
    std::memcpy(&value, &narrow, sizeof value);
    if (!std::isfinite(value))
        return fail(std::string(what) + " is not a finite number");
    return true;
}

bool StateReader::finiteDouble(double& value, const char* what)
{
    std::uint64_t bits = 0;
    if (!hexBits(bits, 16, what))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
        return fail(std::string(what) + " is not a finite number");
    return true;
}

bool StateReader::bits16(std::uint16_t& value, const char* what)
{
    std::uint64_t bits = 0;
    if (!hexBits(bits, 4, what))
        return false;
    value = static_cast<std::uint16_t>(bits);
    return true;
}

bool StateReader::bits32(std::uint32_t& value, const char* what)
{
    std::uint64_t bits = 0;
    if (!hexBits(bits, 8, what))
        return false;
    value = static_cast<std::uint32_t>(bits);
    return true;
}

bool StateReader::text(std::string& value, const char* what)
{
    std::string_view word;
    if (!next(word, what))
        return false;
    const auto bad = [&](const char* why)
    { return fail(std::string(what) + ": " + quote(word, '\'') + " " + why); };
    // The size test comes first: a lone quote is both front and back, and size() - 2 would wrap
    // around below.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        return bad("is not a text in double quotes");
    std::string read;
    const std::string_view inside = word.substr(1, word.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i)
    {
        if (isPlainTextByte(inside[i]))
        {
            read += inside[i];
            continue;
        }
        // An escape needs two more bytes inside the quotes. In a%2 the percent sign is at 1, and 1
        // + 2 is not below the size of 3, so the text is refused.
        if (inside[i] != '%' || i + 2 >= inside.size() || hexDigitValue(inside[i + 1]) < 0 ||
            hexDigitValue(inside[i + 2]) < 0)
            return bad("holds a byte that is neither plain nor a %XX escape");
        const char c =
            static_cast<char>(hexDigitValue(inside[i + 1]) * 16 + hexDigitValue(inside[i + 2]));
        // Only bytes that must be escaped are: one way to write each text.
        if (isPlainTextByte(c))
            return bad("escapes a byte that needs no escape");
        read += c;
        // Skips the two digits; the loop's own step skips the percent sign.
        i += 2;
    }
    // Assigned only now, so a refused text leaves the caller's string as it was.
    value = read;
    return true;
}

bool StateReader::finish()
{
    if (!problem.empty())
        return false;
    if (position < all.size())
    {
        // Moves the count on to the first word left over, so that the message names that one and
        // not the last word read.
        ++wordNumber;
        return fail("unexpected words after the end: " + quote(rest(), '\''));
    }
    return true;
}
