#pragma once

#include "bot/BotLevel.hpp"
#include "game/InputState.hpp"
#include "net/NetPeer.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameManager;
class NetMatch;
class NetMatchSource;
class TablePlay;

/// One side of a network match played in this process by the session's own table play
/// (TablePlay), the bot playing it. The time since the last update may be taken faster than the
/// clock (kTestSpeed), so that a visit takes a few seconds.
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

    GameManager& game();
    /// The side's match over the network.
    const NetMatch& source() const;
    /// The port a host listens on.
    std::uint16_t port() const { return listening; }
    /// The hash of the table (stateHash of saveTable) after each pass, by the length of the
    /// stream played then.
    const std::map<std::size_t, std::uint64_t>& tableHashes() const { return hashes; }
    /// The length of the stream played after each rebuild.
    const std::vector<std::size_t>& rebuilds() const { return rebuilt; }

private:
    InputState keys;
    std::unique_ptr<TablePlay> play;
    /// The source that play's chain is.
    const NetMatchSource* match = nullptr;
    std::uint16_t listening = 0;
    std::map<std::size_t, std::uint64_t> hashes;
    std::vector<std::size_t> rebuilt;
};

/// Settings of a host on 127.0.0.1 (any free port) or of a joiner of `port` there, with `code`.
NetSettings hostSettings(const std::string& code);
NetSettings joinerSettings(std::uint16_t port, const std::string& code);
