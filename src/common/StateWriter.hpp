#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A saved state as one line of printable ASCII: words separated by single spaces. Numbers that
// must come back exactly are written as their bits in hexadecimal, so that a state read back is
// the state written, bit for bit.

/// Whether `c` stands for itself inside a text word of a state line: printable ASCII but the
/// space, '"' and '%'.
bool isPlainTextByte(char c);

/// Builds a state line word by word.
class StateWriter
{
public:
    /// A word as it is: a keyword, or text already free of spaces.
    void word(std::string_view text);
    void integer(long long value);
    /// "1" or "0".
    void flag(bool value);
    /// The float's bits, 8 hexadecimal digits.
    void floatBits(float value);
    /// The double's bits, 16 hexadecimal digits.
    void doubleBits(double value);
    /// 4 hexadecimal digits.
    void bits16(std::uint16_t value);
    /// 8 hexadecimal digits.
    void bits32(std::uint32_t value);
    /// Any text, in double quotes: bytes outside printable ASCII, the space, '"' and '%' are
    /// written as %XX, so the word holds no space and reads back as it was.
    void text(std::string_view value);

    const std::string& line() const { return written; }

private:
    std::string written;
};
