#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
