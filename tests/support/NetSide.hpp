#pragma once

#include "app/InputState.hpp"
#include "bot/BotLevel.hpp"
#include "net/NetPeer.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameManager;
class NetMatchSource;

/// One side of a network match played in this process as the session plays it in a window, the
/// bot playing it: each pass plays the update that is due, rebuilds the game or racks a fresh one
/// when the source asks, and plays on for up to a frame's time while the source catches up. The
/// time since the last update may be taken faster than the clock (kTestSpeed), so that a visit
/// takes a few seconds.
class NetSide
{
public:
    static constexpr double kTestSpeed = 4.0;

    /// Starts a peer with `settings` (a host listens, a joiner connects) and the side's first
    /// game and match source, the bot playing at `level`; time passes `speed` times as fast as
    /// the clock's.
    explicit NetSide(NetSettings settings, double speed = kTestSpeed,
                     BotLevel level = BotLevel::Normal);
    ~NetSide();
    NetSide(const NetSide&) = delete;
    NetSide& operator=(const NetSide&) = delete;

    /// One pass of the loop.
    void pass();

    GameManager& game() { return *table; }
    const NetMatchSource& source() const { return *match; }
    NetMatchSource& source() { return *match; }
    /// The port a host listens on.
    std::uint16_t port() const { return listening; }
    /// The hash of the table (stateHash of saveTable) after each pass, by the length of the
    /// stream played then.
    const std::map<std::size_t, std::uint64_t>& tableHashes() const { return hashes; }
    /// The length of the stream played after each rebuild.
    const std::vector<std::size_t>& rebuilds() const { return rebuilt; }

private:
    using Clock = std::chrono::steady_clock;

    void playDue();
    void rackIfAsked();

    double speed;
    InputState keys;
    std::unique_ptr<GameManager> table;
    std::unique_ptr<NetMatchSource> match;
    std::uint16_t listening = 0;
    std::map<std::size_t, std::uint64_t> hashes;
    std::vector<std::size_t> rebuilt;
    Clock::time_point sinceUpdate = Clock::now();
};

/// Settings of a host on 127.0.0.1 (any free port) or of a joiner of `port` there, with `code`.
NetSettings hostSettings(const std::string& code);
NetSettings joinerSettings(std::uint16_t port, const std::string& code);
