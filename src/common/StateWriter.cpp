/*
 * Builds the line by appending: each typed method turns its value into one word and hands it to
 * word(), which adds the separating space. The hexadecimal widths must match those StateReader
 * asks for.
 */
#include "common/StateWriter.hpp"

#include "common/Printable.hpp"

#include <cstring>

bool isPlainTextByte(char c)
{
    return isPrintableAscii(c) && c != ' ' && c != '"' && c != '%';
}

void StateWriter::word(std::string_view text)
{
    // The first word gets no space before it, since StateReader refuses a line that starts with
    // one.
    if (!written.empty())
        written += ' ';
    written += text;
}

void StateWriter::integer(long long value)
{
    word(std::to_string(value));
}

void StateWriter::flag(bool value)
{
    word(value ? "1" : "0");
}

void StateWriter::floatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    word(hexText(bits, 8));
}

void StateWriter::doubleBits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    word(hexText(bits, 16));
}

void StateWriter::bits16(std::uint16_t value)
{
    word(hexText(value, 4));
}

void StateWriter::bits32(std::uint32_t value)
{
    word(hexText(value, 8));
}

void StateWriter::text(std::string_view value)
{
    // The quotes are added unescaped, while a quote within the text becomes %22; a b is written as
    // "a%20b".
    std::string escaped = "\"";
    for (const char c : value)
    {
        if (isPlainTextByte(c))
            escaped += c;
        else
            escaped += "%" + hexText(static_cast<unsigned char>(c), 2);
    }
    word(escaped + "\"");
}
