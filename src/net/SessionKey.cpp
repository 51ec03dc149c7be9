/*
 * Derives a session key from a join code and a salt on a background thread, then splits it into
 * one subkey for each direction. The salt comes from drawSalt() or takeSalt(), and either starts
 * the derivation. state() is polled until it leaves Waiting, and subkey() gives a usable result
 * only once it is Ready.
 */
#include "net/SessionKey.hpp"

#include "net/RelayToken.hpp"

#include <chrono>
#include <sodium.h>
#include <stdexcept>
#include <utility>

static_assert(kSaltBytes == crypto_pwhash_SALTBYTES, "the salt is one Argon2id salt");
static_assert(kKeyBytes == crypto_kdf_KEYBYTES, "the key is one crypto_kdf master key");
static_assert(kKeyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES,
              "a subkey is one secretstream key");

namespace
{
/// The context of the subkeys, eight characters as crypto_kdf wants.
constexpr char kSubkeyContext[] = "velmoram";
static_assert(sizeof(kSubkeyContext) - 1 == crypto_kdf_CONTEXTBYTES, "crypto_kdf's context");

template <std::size_t size> std::array<unsigned char, size> randomBytes()
{
    if (!sodiumStarted())
        throw std::runtime_error("libsodium cannot start: no random bytes");
    std::array<unsigned char, size> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}
} // namespace

Salt newSalt()
{
    return randomBytes<kSaltBytes>();
}

Fresh newFresh()
{
    return randomBytes<kFreshBytes>();
}

bool deriveSessionKey(const std::string& code, const Salt& salt, Key& key)
{
    return sodiumStarted() &&
           crypto_pwhash(key.data(), key.size(), code.data(), code.size(), salt.data(),
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

SessionKey::SessionKey(std::string code) : code(std::move(code)) {}

SessionKey::~SessionKey()
{
    forget();
}

void SessionKey::drawSalt()
{
    drawn = newSalt();
    start();
}

bool SessionKey::takeSalt(const Salt& salt)
{
    // The same salt again is accepted without a second derivation; a different one is turned down
    // and the first stays in force.
    if (drawn)
        return *drawn == salt;
    drawn = salt;
    start();
    return true;
}

void SessionKey::start()
{
    started = true;
    // The thread works on its own copies of the code and salt but writes through the captured key
    // pointer, so the key must not be read until the future is finished.
    making = std::async(std::launch::async, [code = code, salt = *drawn, key = key]
                        { return deriveSessionKey(code, salt, *key); });
}

SessionKey::State SessionKey::state()
{
    // get() empties the future, so it is reached only while Waiting; later calls return the stored
    // answer.
    if (now == State::Waiting && started &&
        making.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        now = making.get() ? State::Ready : State::Failed;
    return now;
}

Key SessionKey::subkey(Direction direction) const
{
    Key sub{};
    // The subkey number depends on the direction, not on who asks, so both ends get the same key
    // for the same way.
    crypto_kdf_derive_from_key(sub.data(), sub.size(), direction == Direction::HostToJoiner ? 1 : 2,
                               kSubkeyContext, key->data());
    return sub;
}

void SessionKey::forget()
{
    // A derivation still under way is waited for, so that its key is cleared too.
    if (making.valid())
        making.wait();
    state();
    sodium_memzero(key->data(), key->size());
    // If no salt was ever set the state stays Waiting.
    if (started)
        now = State::Failed;
}
