#include "net/JoinCode.hpp"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <sys/random.h>

namespace
{
constexpr std::size_t kDashes = 2;
constexpr std::size_t kGroup = 3;

/// Fills `bytes` from getrandom(2); false when the call fails for a reason other than a signal.
bool fillFromGetrandom(unsigned char* bytes, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count)
    {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool fillFromDevice(unsigned char* bytes, std::size_t count)
{
    std::ifstream device("/dev/urandom", std::ios::binary);
    device.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
    return device.gcount() == static_cast<std::streamsize>(count);
}

void fillRandom(unsigned char* bytes, std::size_t count)
{
    // Kernels without getrandom (before 3.17) or a seccomp filter that refuses it still have the
    // device.
    if (!fillFromGetrandom(bytes, count) && !fillFromDevice(bytes, count))
        throw std::runtime_error("no random source: getrandom(2) and /dev/urandom both failed");
}

bool inAlphabet(char c)
{
    return kJoinCodeAlphabet.find(c) != std::string_view::npos;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string newJoinCode()
{
    // A byte below the largest multiple of the alphabet's size maps onto it evenly; the bytes
    // above are drawn again, so that no character is likelier than another.
    constexpr unsigned kEvenBelow = 256 / kJoinCodeAlphabet.size() * kJoinCodeAlphabet.size();
    std::string code;
    unsigned char bytes[16];
    while (code.size() < kJoinCodeLength)
    {
        fillRandom(bytes, sizeof bytes);
        for (unsigned char byte : bytes)
        {
            if (byte < kEvenBelow && code.size() < kJoinCodeLength)
                code += kJoinCodeAlphabet[byte % kJoinCodeAlphabet.size()];
        }
    }
    return code;
}

std::optional<std::string> canonicalJoinCode(std::string_view typed)
{
    const bool dashed = typed.size() == kJoinCodeLength + kDashes;
    if (!dashed && typed.size() != kJoinCodeLength)
        return std::nullopt;
    std::string code;
    for (std::size_t i = 0; i < typed.size(); ++i)
    {
        const bool dashHere = dashed && i % (kGroup + 1) == kGroup;
        if (dashHere)
        {
            if (typed[i] != '-')
                return std::nullopt;
            continue;
        }
        const char c = upper(typed[i]);
        if (!inAlphabet(c))
            return std::nullopt;
        code += c;
    }
    return code;
}

std::string shownJoinCode(std::string_view canonical)
{
    std::string shown;
    for (std::size_t i = 0; i < canonical.size(); ++i)
    {
        if (i > 0 && i % kGroup == 0)
            shown += '-';
        shown += canonical[i];
    }
    return shown;
}

bool joinCodesMatch(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is compared, whatever came before, so that the time taken
    // tells a guesser nothing about how much of the code was right.
    const std::size_t longest = a.size() > b.size() ? a.size() : b.size();
    std::size_t difference = a.size() ^ b.size();
    for (std::size_t i = 0; i < longest; ++i)
    {
        const unsigned char fromA = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char fromB = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<std::size_t>(fromA ^ fromB);
    }
    return difference == 0;
}

std::string waitingForPlayerText(std::uint16_t port, std::string_view canonical)
{
    return "Waiting for a player on port " + std::to_string(port) +
           ". Code: " + shownJoinCode(canonical);
}
