#include "net/RelayToken.hpp"

#include "common/Printable.hpp"
#include "net/JoinCode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <sodium.h>
#include <string>
#include <thread>

namespace
{
/// The token by the parameters docs/network.md and the relay's header give, derived here on its
/// own: Argon2id, the interactive limits, 32 bytes, with `salt`.
std::string derivedWith(const std::string& code, const std::string& salt,
                        unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE)
{
    std::array<unsigned char, 32> key{};
    if (crypto_pwhash(key.data(), key.size(), code.data(), code.size(),
                      reinterpret_cast<const unsigned char*>(salt.data()), opsLimit,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return "";
    std::string hex;
    for (const unsigned char byte : key)
        hex += hexText(byte, 2);
    return hex;
}
} // namespace

TEST(RelayToken, IsSixtyFourLowerCaseHexDigitsTheSameForACodeAndOtherForAnother)
{
    const std::string code = "KX7M4QR2P";
    const std::optional<std::string> token = relayToken(code);
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->size(), kRelayTokenLength);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos) << *token;
    EXPECT_EQ(relayToken(code), token);
    // One character apart, and a fresh code.
    EXPECT_NE(relayToken("KX7M4QR2Q"), token);
    EXPECT_NE(relayToken(newJoinCode()), token);
}

TEST(RelayToken, IsArgon2idOfTheCodeWithTheDocumentedContextSaltAndInteractiveLimits)
{
    ASSERT_TRUE(sodiumStarted());
    const std::string code = newJoinCode();
    const std::string salt = "velmora relay v1";
    ASSERT_EQ(salt.size(), static_cast<std::size_t>(crypto_pwhash_SALTBYTES));
    ASSERT_EQ(std::string(kRelayTokenSalt), salt);
    EXPECT_EQ(relayToken(code), derivedWith(code, salt));
    // What the comparison would catch: another salt, more passes, or the code's dashes kept.
    EXPECT_NE(relayToken(code), derivedWith(code, "velmora relay v2"));
    EXPECT_NE(relayToken(code), derivedWith(code, salt, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1));
    EXPECT_NE(relayToken(code), derivedWith(code.substr(0, 3) + "-" + code.substr(3), salt));
}

TEST(RelayToken, IsMadeOnAThreadOfItsOwnWhileTheCallerGoesOn)
{
    const std::string code = newJoinCode();
    RelayTokenMaker maker(code);
    // The derivation takes tens of milliseconds at least; whoever polls is never held.
    const auto start = std::chrono::steady_clock::now();
    int polls = 0;
    while (!maker.ready() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(maker.ready());
    EXPECT_GT(polls, 0) << "the token was there before the first poll";
    EXPECT_EQ(maker.token(), relayToken(code));
}
