#pragma once

#include <array>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>

/// Bytes of the salt the host draws for its match's key, of a key, and of the fresh value each
/// side draws for every connection.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kFreshBytes = 32;

using Salt = std::array<unsigned char, kSaltBytes>;
using Key = std::array<unsigned char, kKeyBytes>;
using Fresh = std::array<unsigned char, kFreshBytes>;

/// Which way a key seals: from the host to the joiner, or back.
enum class Direction
{
    HostToJoiner,
    JoinerToHost,
};

/// Random bytes from libsodium; throws std::runtime_error when it cannot start.
Salt newSalt();
Fresh newFresh();

/// The match's key: Argon2id (crypto_pwhash, its interactive limits) of the canonical join code
/// and the host's salt, and one subkey for each direction (crypto_kdf). It is made once, on a
/// thread of its own so that the loop never waits for it, and lives only in memory: cleared with
/// sodium_memzero by forget() and when it goes. The host draws the salt; the joiner takes the one
/// the host sends, once, and keeps it for every later connection of the match.
class SessionKey
{
public:
    explicit SessionKey(std::string code);
    ~SessionKey();
    SessionKey(const SessionKey&) = delete;
    SessionKey& operator=(const SessionKey&) = delete;

    /// The host's side: draws a fresh salt and starts the derivation.
    void drawSalt();
    /// The joiner's side: the salt the host sent. The first starts the derivation; a later one
    /// must be the same, since a match has one key. Returns whether it is the match's salt.
    bool takeSalt(const Salt& salt);
    /// The salt, once drawn or taken.
    const std::optional<Salt>& salt() const { return drawn; }

    enum class State
    {
        /// No salt yet, or the derivation is under way.
        Waiting,
        Ready,
        /// libsodium could not start, or the memory was not there; or the key was forgotten.
        Failed,
    };
    State state();
    /// The subkey that seals `direction`; only once Ready.
    Key subkey(Direction direction) const;
    /// Clears the key: the match is over.
    void forget();

private:
    void start();

    std::string code;
    std::optional<Salt> drawn;
    /// Where the derivation writes the key, shared with its thread so that no copy of it is left
    /// in the future's state; whether it could be made.
    std::shared_ptr<Key> key = std::make_shared<Key>();
    std::future<bool> making;
    State now = State::Waiting;
    bool started = false;
};

/// Argon2id of `code` and `salt` with the match's limits into `key`, as SessionKey makes it;
/// whether it could be made.
bool deriveSessionKey(const std::string& code, const Salt& salt, Key& key);
