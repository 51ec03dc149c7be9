/*
 * Builds and reads the space-separated lines that open a connection. The builders end a line with
 * a newline; the readers take it without one, split it with wordsOf and return an empty string or
 * a reason that quotes the line. readJoinerOpening also returns an empty string for another
 * protocol, so its caller must compare the protocols before using `fresh`, while readHostOpening
 * refuses a different one itself.
 */
#include "net/LinkOpening.hpp"

#include "common/Printable.hpp"

#include <vector>

namespace
{
template <std::size_t size> std::string hexOf(const std::array<unsigned char, size>& bytes)
{
    std::string text;
    for (const unsigned char byte : bytes)
        text += hexText(byte, 2);
    return text;
}

// Needs exactly two digits a byte, high half first. A bad digit leaves the bytes before it
// overwritten, so `bytes` counts only when this returns true.
template <std::size_t size>
bool readBytes(std::string_view text, std::array<unsigned char, size>& bytes)
{
    if (text.size() != 2 * size)
        return false;
    for (std::size_t i = 0; i < size; ++i)
    {
        const int high = hexDigitValue(text[2 * i]);
        const int low = hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The views point into `line` and must not outlive its text. Two spaces in a row give an empty
// word, which upsets the readers' word counts; one space at the end adds none.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    while (!line.empty())
    {
        const std::size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return words;
}

bool readProtocol(std::string_view text, std::uint32_t& protocol)
{
    // Nine digits reach 999999999 at most, which fits in 32 bits, so the sum below cannot wrap.
    // Refusing a leading zero leaves each number one spelling; "0" alone is taken.
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1))
        return false;
    std::uint32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    protocol = value;
    return true;
}

std::string wrongOpening(std::string_view line, const char* what)
{
    return std::string("bad opening from the other side: ") + what + ", found " + quote(line);
}
} // namespace

std::string joinerOpening(std::uint32_t protocol, const Fresh& fresh)
{
    return "hello " + std::to_string(protocol) + " " + hexOf(fresh) + "\n";
}

std::string hostOpening(std::uint32_t protocol, const Salt& salt, const Fresh& fresh)
{
    return "salt " + std::to_string(protocol) + " " + hexOf(salt) + " " + hexOf(fresh) + "\n";
}

std::string freshLine(const Fresh& fresh)
{
    return "fresh " + hexOf(fresh) + "\n";
}

std::string readJoinerOpening(std::string_view line, std::uint32_t ours, std::uint32_t& protocol,
                              Fresh& fresh)
{
    const std::vector<std::string_view> words = wordsOf(line);
    std::uint32_t theirs = 0;
    if (words.size() < 2 || words[0] != "hello" || !readProtocol(words[1], theirs))
        return wrongOpening(line, "expected hello and a protocol");
    // Set before the third word is checked, so it holds the joiner's protocol even when that word
    // is refused.
    protocol = theirs;
    if (theirs != ours)
        return {};
    if (words.size() != 3 || !readBytes(words[2], fresh))
        return wrongOpening(line, "expected hello, the protocol and 64 hexadecimal digits");
    return {};
}

std::string readHostOpening(std::string_view line, std::uint32_t ours, Salt& salt, Fresh& fresh)
{
    const std::vector<std::string_view> words = wordsOf(line);
    std::uint32_t theirs = 0;
    // The order matters: the count guards the indexing, and `theirs` is compared only once
    // readProtocol has set it. `salt` may already be written when the fresh value is refused.
    if (words.size() != 4 || words[0] != "salt" || !readProtocol(words[1], theirs) ||
        theirs != ours || !readBytes(words[2], salt) || !readBytes(words[3], fresh))
        return wrongOpening(
            line,
            ("expected salt " + std::to_string(ours) + ", 32 and 64 hexadecimal digits").c_str());
    return {};
}
