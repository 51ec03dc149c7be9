#include "common/Printable.hpp"

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

/// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it does not start
/// with one. Overlong forms, surrogates and values beyond U+10FFFF are not valid.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xbf)
    { return i < text.size() && byte(i) >= low && byte(i) <= high; };

    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return continues(1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef)
    {
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4)
    {
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

/// Whether the valid sequence of `length` bytes at the start of `text` is a control character:
/// U+0000 to U+001F, U+007F, or U+0080 to U+009F (encoded as C2 80 to C2 9F).
bool isControl(std::string_view text, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 1)
        return lead < 0x20 || lead == 0x7f;
    return length == 2 && lead == 0xc2 && static_cast<unsigned char>(text[1]) <= 0x9f;
}

void appendEscaped(std::string& out, std::string_view bytes)
{
    for (const char c : bytes)
        out += "\\x" + hexText(static_cast<unsigned char>(c), 2);
}
} // namespace

std::string hexText(std::uint64_t value, std::size_t digits)
{
    std::string text(digits, '0');
    for (std::size_t i = digits; i-- > 0; value >>= 4)
        text[i] = kHexDigits[value & 0xf];
    return text;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string printable(std::string_view text, std::size_t longest)
{
    std::string out;
    out.reserve(text.size() < longest ? text.size() : longest);
    for (std::size_t at = 0; at < text.size();)
    {
        const std::string_view rest = text.substr(at);
        const std::size_t length = sequenceLength(rest);
        // An invalid byte is escaped alone; the next one may start a valid sequence.
        const std::size_t taken = length == 0 ? 1 : length;
        if (at + taken > longest)
        {
            out += "...";
            break;
        }
        if (length == 0 || isControl(rest, length))
            appendEscaped(out, rest.substr(0, taken));
        else
            out.append(rest.data(), taken);
        at += taken;
    }
    return out;
}

std::string quote(std::string_view text, char mark, std::size_t longest)
{
    return mark + printable(text, longest) + mark;
}
