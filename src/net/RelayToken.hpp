#pragma once

#include <future>
#include <optional>
#include <string>

/// Bytes of the salt that keeps the relay's tokens apart from any other use of the code: the
/// ASCII text "velmora relay v1". It is a context, not a secret.
constexpr char kRelayTokenSalt[] = "velmora relay v1";
/// Hexadecimal characters of a relay token.
constexpr std::size_t kRelayTokenLength = 64;

/// Starts libsodium, once for the whole program; whether it can be used.
bool sodiumStarted();

/// The token under which both sides of a match meet at the transit relay, derived from the
/// canonical join `code` alone by Argon2id (crypto_pwhash, its interactive limits) with the salt
/// kRelayTokenSalt: 64 lower-case hexadecimal characters. Whoever sees it must pay a memory-hard
/// derivation for every code they guess. Takes a good part of a second and 64 MiB; nothing when
/// libsodium cannot start or the memory is not there.
std::optional<std::string> relayToken(const std::string& code);

/// A relay token derived on a thread of its own, so that the loop never waits for it: ready()
/// tells once it is done. Destroying it waits for a derivation still under way.
class RelayTokenMaker
{
public:
    explicit RelayTokenMaker(const std::string& code);

    /// Whether the derivation has finished; then token() is its result.
    bool ready();
    /// The token, or nothing when it could not be derived; only once ready().
    const std::optional<std::string>& token() const { return made; }

private:
    std::future<std::optional<std::string>> making;
    std::optional<std::string> made;
    bool done = false;
};
