/*
 * Prepares one side of a network match and writes the invite a host hands out. openNetwork
 * completes the settings, runs a scripted game to get the physics fingerprint, then builds and
 * starts the peer. A host that starts prints its port and code, then its first invite through
 * showHostInvite. NetPeer::poll calls showHostInvite again when the router's mapped address
 * changes, and the link stored in the peer is what tells a changed invite from a repeated one.
 */
#include "net/NetOpening.hpp"

#include "common/StateHash.hpp"
#include "common/Version.hpp"
#include "game/GameManager.hpp"
#include "game/TableState.hpp"
#include "net/HostAddresses.hpp"
#include "net/Invite.hpp"
#include "net/JoinCode.hpp"

#include <asio.hpp>
#include <iostream>
#include <sstream>
#include <utility>

namespace
{
/// Each side's name when its player gives none.
const char* const kHostName = "Player 1";
const char* const kJoinerName = "Player 2";
/// What a host with no address a friend could reach, and no relay, says instead of its invite.
const char* const kNoInviteText = "No invite: this machine has no address another could reach";

/// Updates of the fingerprint's run, and when its controls change.
constexpr int kFingerprintUpdates = 900;
// Updates 0 to 19 aim, 20 to 119 hold the charge, and 120 is the first with it released. The cube
// is driven from 300 to 599, and the last 300 updates run without input.
constexpr int kAimUntil = 20;
constexpr int kChargeUntil = 120;
constexpr int kDriveFrom = 300;
constexpr int kDriveUntil = 600;

/// The fingerprint's run: aim, a full-strength break, then the cube driven and turned.
void playFingerprintRun(GameManager& game)
{
    for (int update = 0; update < kFingerprintUpdates; ++update)
    {
        UpdateInput input{kUpdateInterval};
        if (update < kAimUntil)
            input.aimDelta = kAimStep;
        // Space held, then let go: a full-strength break.
        input.spaceHeld = update >= kAimUntil && update < kChargeUntil;
        if (update >= kDriveFrom && update < kDriveUntil)
        {
            input.move = b2Vec2(0.0f, -kCubeSpeed);
            input.rotation = kCubeTurnSpeed;
        }
        game.play(input);
    }
}
} // namespace

std::string hostInvite(const NetPeer& host, const std::vector<std::string>& extra,
                       const std::optional<std::string>& relay)
{
    std::vector<std::string> addresses = extra;
    const NetAddress& listening = host.settings().address;
    asio::error_code error;
    const asio::ip::address given = asio::ip::make_address(listening.host, error);
    if (listening.host.empty() || (!error && given.is_unspecified()))
    {
        for (const NetAddress& address : hostAddresses(host.port()))
            addresses.push_back(shownNetAddress(address));
    }
    else
        addresses.push_back(shownNetAddress(NetAddress{listening.host, host.port()}));
    if (addresses.empty() && !relay)
        return "";
    return makeInvite(host.settings().code, addresses, relay);
}

std::optional<std::string> shownRelay(const NetSettings& settings)
{
    if (!settings.relay)
        return std::nullopt;
    return shownNetAddress(*settings.relay);
}

void showHostInvite(NetPeer& host, const std::vector<std::string>& extra,
                    const std::optional<std::string>& relay, bool first)
{
    const std::string link = hostInvite(host, extra, relay);
    // The first call must get past this even when the link is empty, since it then equals the
    // peer's initial invite and the player would be told nothing.
    if (!first && link == host.invite())
        return;
    host.setInvite(link);
    if (link.empty())
        std::cout << kNoInviteText << std::endl;
    else
        std::cout << "Invite: " << link << std::endl;
}

std::uint64_t physicsFingerprint(const std::string& dataDirectory)
{
    // The run is the game's own, lines and all; they are not the player's to read.
    std::ostringstream unheard;
    std::streambuf* const console = std::cout.rdbuf(unheard.rdbuf());
    std::uint64_t hash = 0;
    {
        // The inner scope destroys the game while the output is still diverted, so lines printed
        // on its way out stay unheard too.
        GameManager game(dataDirectory);
        playFingerprintRun(game);
        hash = stateHash(saveTable(game));
    }
    std::cout.rdbuf(console);
    return hash;
}

std::unique_ptr<NetPeer> openNetwork(NetSettings wanted, const std::string& dataDirectory,
                                     std::string* problem)
{
    NetSettings settings = std::move(wanted);
    // Set before the peer is built, because its constructor makes the session key from the code.
    if (settings.hosting)
        settings.code = newJoinCode();
    if (settings.name.empty())
        settings.name = settings.hosting ? kHostName : kJoinerName;
    settings.version = versionNumber();
    settings.fingerprint = physicsFingerprint(dataDirectory);
    auto peer = std::make_unique<NetPeer>(std::move(settings));
    const std::string wrong = peer->start();
    if (!wrong.empty())
    {
        std::cerr << wrong << std::endl;
        if (problem)
            *problem = wrong;
        return nullptr;
    }
    if (peer->settings().hosting)
    {
        std::cout << waitingForPlayerText(peer->port(), peer->settings().code) << std::endl;
        showHostInvite(*peer, {}, shownRelay(peer->settings()), true);
    }
    return peer;
}
