#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A saved state as one line of printable ASCII: words separated by single spaces. Numbers that
// must come back exactly are written as their bits in hexadecimal, so that a state read back is
// the state written, bit for bit.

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

/// Reads a state line word by word. The first word that does not read as asked stops it: every
/// later read fails too, and error() says what was wrong and where, in one printable line.
class StateReader
{
public:
    /// Refuses at once a line that is empty, longer than `longest` bytes, or holds anything but
    /// printable ASCII words separated by single spaces.
    StateReader(std::string_view line, std::size_t longest);

    /// The next word, which must be `keyword`.
    bool expect(std::string_view keyword);
    bool integer(long long& value, long long lowest, long long highest, const char* what);
    bool integer(int& value, int lowest, int highest, const char* what);
    bool flag(bool& value, const char* what);
    /// A float written by StateWriter::floatBits; NaN and infinities are refused.
    bool finiteFloat(float& value, const char* what);
    /// A double written by StateWriter::doubleBits; NaN and infinities are refused.
    bool finiteDouble(double& value, const char* what);
    bool bits16(std::uint16_t& value, const char* what);
    bool bits32(std::uint32_t& value, const char* what);
    bool text(std::string& value, const char* what);
    /// Whether every word has been read; an error when some are left.
    bool finish();
    /// The words not read yet, as they stand in the line.
    std::string_view rest() const;

    bool ok() const { return problem.empty(); }
    /// What was wrong, in one printable line; empty while all is well.
    const std::string& error() const { return problem; }
    /// Stops the reading with `why`, about the word last read.
    bool fail(const std::string& why);

private:
    /// The next word, or nothing (and an error naming `what`) at the end of the line.
    bool next(std::string_view& word, const char* what);
    bool hexBits(std::uint64_t& value, std::size_t digits, const char* what);

    std::string_view all;
    std::size_t position = 0;
    int wordNumber = 0;
    std::string problem;
};
