/*
 * Sets up one side of a network match on loopback and plays it pass by pass. The constructor
 * starts a peer, then hands it over to the match source that the table play makes, keeping only a
 * plain pointer to that source. From then on pass() drives the play and files a hash of the table
 * under the length of stream played, so that tables can be compared at equal lengths.
 */
#include "support/NetSide.hpp"

#include "app/NetMatchSource.hpp"
#include "app/TablePlay.hpp"
#include "game/GameManager.hpp"
#include "game/TableState.hpp"
#include "net/NetOpening.hpp"

#include <stdexcept>
#include <utility>

namespace
{
/// What both sides of the tests build: the same version and fingerprint, so that they play.
constexpr char kVersion[] = "1.0.0";
constexpr std::uint64_t kFingerprint = 0x5eed5eed5eed5eedull;
constexpr char kLoopback[] = "127.0.0.1";

NetSettings commonSettings(const std::string& code)
{
    NetSettings settings;
    settings.code = code;
    settings.version = kVersion;
    settings.fingerprint = kFingerprint;
    settings.rules = kDefaultRules;
    return settings;
}
} // namespace

NetSettings hostSettings(const std::string& code)
{
    NetSettings settings = commonSettings(code);
    settings.hosting = true;
    // Port 0 lets the system pick a free port; the real one is known only after the peer has
    // started.
    settings.address = NetAddress{kLoopback, 0};
    settings.name = "Player 1";
    // A host on loopback maps nothing anyway; no test here asks a router.
    settings.mapPort = false;
    return settings;
}

NetSettings joinerSettings(std::uint16_t port, const std::string& code)
{
    NetSettings settings = commonSettings(code);
    settings.hosting = false;
    settings.address = NetAddress{kLoopback, port};
    settings.name = "Player 2";
    return settings;
}

NetSide::NetSide(NetSettings settings, double speed, BotLevel level)
{
    auto peer = std::make_unique<NetPeer>(std::move(settings));
    const std::string problem = peer->start();
    if (!problem.empty())
        throw std::runtime_error(problem);
    // Read now, because the peer is moved into the match source below and is gone from here
    // afterwards.
    listening = peer->port();
    // A host has its invite, as the game's own has once it listens.
    if (peer->settings().hosting)
        peer->setInvite(hostInvite(*peer, {}, shownRelay(peer->settings())));
    play = std::make_unique<TablePlay>([] { return std::make_unique<GameManager>(); },
                                       [this, &peer, level](const GameManager&)
                                       {
                                           // The peer is captured by reference and moved from, so
                                           // this may run only once, and before the constructor
                                           // returns.
                                           auto made = std::make_unique<NetMatchSource>(
                                               std::move(peer), true, level, keys);
                                           // The returned pointer carries the ownership; this one
                                           // only observes, and is valid as long as the play keeps
                                           // that source.
                                           match = made.get();
                                           return made;
                                       },
                                       speed);
    play->setReplacedHook(
        [this](const GameManager&, const TablePlay::Replacement& how)
        {
            // Replacements that are not rebuilds are left out of the list.
            if (!how.rebuilt)
                return;
            if (!how.problem.empty())
                throw std::runtime_error("cannot rebuild the table: " + how.problem);
            rebuilt.push_back(match->network().playedLength());
        });
}

// Defined here, where TablePlay is a complete type, as its unique_ptr needs to delete it.
NetSide::~NetSide() = default;

void NetSide::pass()
{
    play->pass();
    const std::size_t played = match->network().playedLength();
    // Compares with the largest length filed so far, so passes that play nothing new skip the
    // hashing: two passes at length 12 hash once. A length below the largest writes its entry
    // again.
    if (hashes.empty() || hashes.rbegin()->first != played)
        hashes[played] = stateHash(saveTable(play->game()));
}

GameManager& NetSide::game()
{
    return play->game();
}

const NetMatch& NetSide::source() const
{
    return match->network();
}
