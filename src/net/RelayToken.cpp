/*
 * Turns a join code into a fixed-length text token that each side can compute on its own, and runs
 * that slow derivation on another thread, where ready() polls for its result.
 */
#include "net/RelayToken.hpp"

#include "common/Printable.hpp"

#include <array>
#include <chrono>
#include <sodium.h>

static_assert(sizeof(kRelayTokenSalt) - 1 == crypto_pwhash_SALTBYTES,
              "the relay token's salt is one Argon2id salt long");

bool sodiumStarted()
{
    // sodium_init() is safe to call from several threads, but once is enough: a static's
    // initialisation runs once.
    static const bool started = sodium_init() >= 0;
    return started;
}

std::optional<std::string> relayToken(const std::string& code)
{
    if (!sodiumStarted())
        return std::nullopt;
    std::array<unsigned char, kRelayTokenLength / 2> key{};
    if (crypto_pwhash(key.data(), key.size(), code.data(), code.size(),
                      reinterpret_cast<const unsigned char*>(kRelayTokenSalt),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    // The 32 key bytes become 64 characters, two for each byte.
    std::string token;
    for (const unsigned char byte : key)
        token += hexText(byte, 2);
    return token;
}

RelayTokenMaker::RelayTokenMaker(const std::string& code)
    : making(std::async(std::launch::async, [code] { return relayToken(code); }))
{
}

bool RelayTokenMaker::ready()
{
    // A wait of zero only polls. A future gives its result once, so `done` keeps later calls away
    // from the spent one.
    if (!done && making.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        made = making.get();
        done = true;
    }
    return done;
}
