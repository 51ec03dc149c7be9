/*
 * Checks how arbitrary bytes become text that can be shown on one line. The tables feed
 * printable() valid, malformed and control bytes, and the later tests cover its length limit,
 * quote(), which puts quotation marks round the printable() form, and the hexadecimal and ASCII
 * helpers. Every helper is called with plain values and shares no state, so the tests can run in
 * any order.
 */
#include "common/Printable.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Printable, KeepsPrintableUtf8AndEscapesEveryControlAndInvalidByte)
{
    // Inputs are std::string so that the nul case, built with its length of 9, keeps the "e" after
    // the nul. Some literals are split in two because a \x escape takes in every hexadecimal digit
    // after it: "\x9b" followed directly by "31m" would be read as one oversized escape.
    const struct
    {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "play 1.replay", "play 1.replay"},
        {"accents, symbols and a four-byte emoji", "parti\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb1",
         "parti\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb1"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"a terminal escape sequence", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"line breaks, a tab and a nul", std::string("a\nb\rc\td\0e", 9),
         "a\\x0ab\\x0dc\\x09d\\x00e"},
        {"delete", "\x7f", "\\x7f"},
        {"a C1 control sequence introducer",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"the first character after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a raw 8-bit CSI",
         "\x9b"
         "2J",
         "\\x9b2J"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a sequence cut short, then a valid one",
         "\xe2\x82"
         "\xc3\xa9",
         "\\xe2\\x82\xc3\xa9"},
        {"a sequence cut short at the end", "ok\xf0\x9f\x8e", "ok\\xf0\\x9f\\x8e"},
        {"bytes that never occur in UTF-8", "\xfe\xff", "\\xfe\\xff"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(printable(c.text), c.shown);
    }
}

TEST(Printable, CutsALongTextBeforeAWholeCharacter)
{
    // The limit counts input bytes, and a text of exactly that length gets no dots.
    EXPECT_EQ(printable("0123456789", 10), "0123456789");
    EXPECT_EQ(printable("0123456789", 4), "0123...");
    // The euro sign takes three bytes: it is shown whole or not at all.
    EXPECT_EQ(printable("ab\xe2\x82\xac", 4), "ab...");
    // Two letters and three bytes make 5, which just fits; with a limit of 4 the cut falls back to
    // 2.
    EXPECT_EQ(printable("ab\xe2\x82\xac", 5), "ab\xe2\x82\xac");
    // An escaped byte counts as the one byte it stands for.
    EXPECT_EQ(printable("\x1b\x1b\x1b", 2), "\\x1b\\x1b...");
    EXPECT_EQ(printable("", 0), "");
}

TEST(Printable, QuotesAPrintableTextCutShort)
{
    EXPECT_EQ(quote("a\nb"), "\"a\\x0ab\"");
    EXPECT_EQ(quote("word", '\''), "'word'");
    // One character over the default limit is enough to cut, and the dots go inside the closing
    // quote.
    EXPECT_EQ(quote(std::string(kLongestQuote + 1, 'x')),
              "\"" + std::string(kLongestQuote, 'x') + "...\"");
    EXPECT_EQ(quote("0123456789", '\'', 4), "'0123...'");
}

TEST(Printable, WritesAndReadsLowerCaseHexadecimal)
{
    EXPECT_EQ(hexText(0, 2), "00");
    // Missing digits are filled with zeros on the left.
    EXPECT_EQ(hexText(0xab, 4), "00ab");
    EXPECT_EQ(hexText(0xfedcba9876543210u, 16), "fedcba9876543210");
    // Only the low digits are written.
    EXPECT_EQ(hexText(0x1234, 2), "34");
    const std::string digits = "0123456789abcdef";
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(hexDigitValue(digits[i]), static_cast<int>(i));
    // The slash and colon border '0' to '9', the backquote and 'g' border 'a' to 'f'. Upper case
    // is refused too.
    for (const char c : {'A', 'F', 'g', '/', ':', '`', ' ', '\0', '\xff'})
        EXPECT_EQ(hexDigitValue(c), -1) << static_cast<int>(c);
}

TEST(Printable, PrintableAsciiRunsFromTheSpaceToTheTilde)
{
    EXPECT_TRUE(isPrintableAscii(' '));
    EXPECT_TRUE(isPrintableAscii('~'));
    // Where char is signed, '\x80' and '\xff' are negative, so a test against '~' alone would let
    // them through.
    for (const char c : {'\x1f', '\x7f', '\x80', '\xff', '\0'})
        EXPECT_FALSE(isPrintableAscii(c)) << static_cast<int>(c);
}
