#include "net/JoinCode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

TEST(JoinCode, DrawsCodesOfTheAlphabetEachCharacterAsLikelyAsAnother)
{
    ASSERT_EQ(kJoinCodeAlphabet.size(), 30u);
    // 270,000 characters: about 9,000 of each, give or take 93, so the most and the fewest stand
    // 380 apart on average and 850 apart less than once in 200,000 runs. A byte taken modulo 30
    // without drawing again above 240 would make the first sixteen characters about 9,490 and
    // the others about 8,440: more than 1,000 apart.
    constexpr int kCodes = 30000;
    std::set<std::string> codes;
    std::map<char, int> counts;
    for (int i = 0; i < kCodes; ++i)
    {
        const std::string code = newJoinCode();
        ASSERT_EQ(code.size(), kJoinCodeLength) << code;
        for (char c : code)
        {
            ASSERT_NE(kJoinCodeAlphabet.find(c), std::string_view::npos) << code;
            ++counts[c];
        }
        codes.insert(code);
        EXPECT_EQ(canonicalJoinCode(code), code) << "a drawn code is canonical";
    }
    // Two equal codes among 30,000 of 2^44 would come once in 40,000 runs.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kCodes));
    ASSERT_EQ(counts.size(), kJoinCodeAlphabet.size()) << "every character is drawn";
    const auto [fewest, most] =
        std::minmax_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LT(most->second - fewest->second, 850)
        << "'" << most->first << "' " << most->second << " times, '" << fewest->first << "' "
        << fewest->second;
}

TEST(JoinCode, TakesTheCodeAsAPlayerTypesItAndNothingElse)
{
    const struct
    {
        const char* typed;
        const char* canonical; // nullptr: refused
    } cases[] = {
        {"KX7M4QR2P", "KX7M4QR2P"},    {"KX7-M4Q-R2P", "KX7M4QR2P"}, {"kx7-m4q-r2p", "KX7M4QR2P"},
        {"kX7m4Qr2p", "KX7M4QR2P"},    {"23456789Z", "23456789Z"},   {"", nullptr},
        {"KX7M4QR2", nullptr},         // one short
        {"KX7M4QR2PA", nullptr},       // one too many
        {"KX7-M4QR2P", nullptr},       // one dash only
        {"KX-7M4-QR2P", nullptr},      // dashes in the wrong places
        {"KX7-M4Q-R2P-", nullptr},     // a dash at the end
        {"KX7 M4Q R2P", nullptr},      // spaces are no dashes
        {"KX7-M4Q-R2-", nullptr},      // a dash where a character goes
        {"KX7M4QR20", nullptr},        // 0 is not in the alphabet
        {"KX7M4QR21", nullptr},        // nor 1
        {"KX7M4QRIP", nullptr},        // nor I
        {"KX7M4QRlP", nullptr},        // nor l
        {"KX7M4QROP", nullptr},        // nor O
        {"KX7M4QRuP", nullptr},        // nor u
        {"KX7M4QR2\xc3\x89", nullptr}, // nor a letter beyond ASCII
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const std::optional<std::string> canonical = canonicalJoinCode(c.typed);
        if (c.canonical)
            EXPECT_EQ(canonical, std::optional<std::string>(c.canonical));
        else
            EXPECT_EQ(canonical, std::nullopt) << *canonical;
    }
    EXPECT_EQ(canonicalJoinCode(std::string_view("KX7M\0QR2P", 9)), std::nullopt);
}

TEST(JoinCode, ShowsTheCodeInGroupsOfThreeThatReadBackTheSame)
{
    EXPECT_EQ(shownJoinCode("KX7M4QR2P"), "KX7-M4Q-R2P");
    for (int i = 0; i < 20; ++i)
    {
        const std::string code = newJoinCode();
        EXPECT_EQ(canonicalJoinCode(shownJoinCode(code)), code);
    }
}

TEST(JoinCode, MatchesOnlyTheVerySameCode)
{
    const struct
    {
        std::string_view a;
        std::string_view b;
        bool match;
    } cases[] = {
        {"KX7M4QR2P", "KX7M4QR2P", true},
        {"", "", true},
        {"KX7M4QR2P", "AX7M4QR2P", false}, // first character
        {"KX7M4QR2P", "KX7M4QR2Q", false}, // last character
        {"KX7M4QR2P", "KX7M4QR2", false},  // a prefix
        {"KX7M4QR2", "KX7M4QR2P", false},
        {"KX7M4QR2P", "", false},
        {"KX7M4QR2P", "kx7m4qr2p", false}, // the typed form is made canonical first
        {std::string_view("KX7M4QR2P\0", 10), "KX7M4QR2P", false},
        {"A", "\xc1", false}, // only the high bit differs
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(joinCodesMatch(c.a, c.b), c.match) << "'" << c.a << "' and '" << c.b << "'";
        EXPECT_EQ(joinCodesMatch(c.b, c.a), c.match) << "'" << c.b << "' and '" << c.a << "'";
    }
}
