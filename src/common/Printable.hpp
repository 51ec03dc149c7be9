#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The most bytes of a bad word, field or line that one message repeats.
constexpr std::size_t kLongestQuote = 40;

/// `text` made safe to repeat in a one-line message on a terminal: printable UTF-8 is kept as it
/// is; control characters (C0, DEL and C1) and bytes that are not valid UTF-8 are shown as `\xNN`,
/// one escape per byte. At most `longest` bytes of `text` are shown; a longer text is cut before
/// a whole character and followed by "...".
std::string printable(std::string_view text, std::size_t longest = std::string_view::npos);

/// printable() of at most `longest` bytes of `text`, between two `mark`s.
std::string quote(std::string_view text, char mark = '"', std::size_t longest = kLongestQuote);

/// Whether `c` is printable ASCII, 0x20 (the space) to 0x7e ('~').
constexpr bool isPrintableAscii(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

/// The low `digits` hexadecimal digits of `value`, lower case, with leading zeros.
std::string hexText(std::uint64_t value, std::size_t digits);

/// The value of the lower-case hexadecimal digit `c`, or -1 when it is none.
int hexDigitValue(char c);
