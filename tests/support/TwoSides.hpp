#pragma once

#include "net/JoinCode.hpp"
#include "net/NetMatch.hpp"
#include "support/CoutCapture.hpp"
#include "support/FaultProxy.hpp"
#include "support/NetSide.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

/// Both sides of a network match driven by one loop in this process, over loopback, with a
/// fault proxy between them when a test puts one there. Every console line is captured.
class TwoSides : public ::testing::Test
{
protected:
    /// A failed test shows what both sides printed of the match and the network, without the
    /// game's running commentary.
    void TearDown() override
    {
        if (!HasFailure())
            return;
        for (const std::string& line : console.lines())
        {
            if (line.rfind("Visit", 0) == 0 || line.find("match") != std::string::npos ||
                line.find("onnect") != std::string::npos ||
                line.find("Refused") != std::string::npos ||
                line.find("tables") != std::string::npos || line.find("back") != std::string::npos)
                std::cerr << line << '\n';
        }
    }

    /// Each side's time passes `speed` times as fast as the clock's, and its lost connection has
    /// `rejoinSeconds` to come back.
    void startHost(double speed = NetSide::kTestSpeed, double rejoinSeconds = kRejoinSeconds)
    {
        NetSettings settings = hostSettings(code);
        settings.rejoinSeconds = rejoinSeconds;
        host = std::make_unique<NetSide>(settings, speed);
    }
    void startJoiner(std::uint16_t port, double speed = NetSide::kTestSpeed,
                     double rejoinSeconds = kRejoinSeconds)
    {
        NetSettings settings = joinerSettings(port, code);
        settings.rejoinSeconds = rejoinSeconds;
        joiner = std::make_unique<NetSide>(settings, speed);
    }
    /// A proxy to the host, which the joiner then joins through.
    void startProxy() { proxy = std::make_unique<FaultProxy>(host->port()); }

    /// Passes of the loop until `done` or `seconds` have gone by; whether it was done.
    template <typename Done> bool runUntil(Done done, double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done())
        {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                seconds)
                return false;
            if (proxy)
                proxy->poll();
            if (host)
                host->pass();
            if (joiner)
                joiner->pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool printed(const std::string& piece) const { return timesPrinted(piece) > 0; }

    /// How many times either side has printed `piece`.
    std::size_t timesPrinted(const std::string& piece) const
    {
        const std::string text = console.text();
        std::size_t times = 0;
        for (std::size_t at = text.find(piece); at != std::string::npos;
             at = text.find(piece, at + piece.size()))
            ++times;
        return times;
    }

    /// Whether both tables were the same after `played` events of the stream; nothing when a
    /// side has no table of that point.
    std::optional<bool> sameTablesAt(std::size_t played) const
    {
        const auto ours = host->tableHashes().find(played);
        const auto theirs = joiner->tableHashes().find(played);
        if (ours == host->tableHashes().end() || theirs == joiner->tableHashes().end())
            return std::nullopt;
        return ours->second == theirs->second;
    }

    /// Expects the two tables the same at every point of the stream from `from` on that both
    /// sides stood at after a pass, and returns how many such points there were.
    int expectSameTablesFrom(std::size_t from) const
    {
        int compared = 0;
        for (auto it = joiner->tableHashes().lower_bound(from); it != joiner->tableHashes().end();
             ++it)
        {
            const std::optional<bool> same = sameTablesAt(it->first);
            if (!same)
                continue;
            ++compared;
            if (!*same)
            {
                ADD_FAILURE() << "the tables differ after " << it->first << " events";
                break;
            }
        }
        return compared;
    }

    bool bothInVisit(int visit) const
    {
        const Match* ours = host->source().match();
        const Match* theirs = joiner->source().match();
        return ours && theirs && ours->visitNumber() >= visit && theirs->visitNumber() >= visit;
    }

    sf::Context context;
    CoutCapture console;
    const std::string code = newJoinCode();
    std::unique_ptr<NetSide> host;
    std::unique_ptr<FaultProxy> proxy;
    std::unique_ptr<NetSide> joiner;
};
