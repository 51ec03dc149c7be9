#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

/// Stops the run as a crash when `holds` is false, naming what should have held; libFuzzer then
/// keeps the input that broke it.
inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

/// Whether `text` is one line that is safe to show on a terminal: not empty, no control
/// character (C0, DEL or C1) anywhere, not even a line break, and nothing but valid UTF-8.
inline bool isSafeLine(std::string_view text)
{
    if (text.empty())
        return false;
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        if (lead >= 0x80 && (lead < 0xc0 || lead > 0xf7))
            return false;
        if (at + length > text.size())
            return false;
        // Decode the code point and check it was written in its shortest form.
        unsigned long codePoint = length == 1 ? lead : lead & (0x7fu >> length);
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xc0u) != 0x80u)
                return false;
            codePoint = codePoint << 6 | (next & 0x3fu);
        }
        const unsigned long shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < shortest[length] || codePoint > 0x10ffff ||
            (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f))
            return false;
        at += length;
    }
    return true;
}
