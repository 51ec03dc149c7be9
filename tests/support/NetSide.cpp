#include "support/NetSide.hpp"

#include "game/GameManager.hpp"
#include "game/TableState.hpp"
#include "net/NetMatchSource.hpp"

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
    settings.address = NetAddress{kLoopback, 0};
    settings.name = "Player 1";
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
    : speed(speed), table(std::make_unique<GameManager>())
{
    auto peer = std::make_unique<NetPeer>(std::move(settings));
    const std::string problem = peer->start();
    if (!problem.empty())
        throw std::runtime_error(problem);
    listening = peer->port();
    match = std::make_unique<NetMatchSource>(std::move(peer), true, level, keys);
}

NetSide::~NetSide() = default;

void NetSide::pass()
{
    // As Session::runOnce: the update that is due and a new table, then more while catching up.
    playDue();
    rackIfAsked();
    const Clock::time_point catchingUp = Clock::now();
    while (match->isCatchingUp() &&
           std::chrono::duration<double>(Clock::now() - catchingUp).count() < kUpdateInterval)
    {
        playDue();
        rackIfAsked();
    }
    const std::size_t played = match->playedLength();
    if (hashes.empty() || hashes.rbegin()->first != played)
        hashes[played] = stateHash(saveTable(*table));
}

void NetSide::playDue()
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - sinceUpdate).count();
    if (playDueUpdate(*match, *table, static_cast<float>(elapsed * speed)))
        sinceUpdate = Clock::now();
}

void NetSide::rackIfAsked()
{
    if (const std::optional<SavedTable> saved = match->tableToRebuild())
    {
        table.reset();
        table = std::make_unique<GameManager>();
        const std::string wrong = restoreTable(*table, saved->table);
        if (!wrong.empty())
            throw std::runtime_error("cannot rebuild the table: " + wrong);
        match->rebuilt(*table, *saved);
        rebuilt.push_back(match->playedLength());
        sinceUpdate = Clock::now();
        return;
    }
    if (!match->wantsNewGame())
        return;
    table.reset();
    table = std::make_unique<GameManager>();
    match->startNewGame(*table);
    sinceUpdate = Clock::now();
}
