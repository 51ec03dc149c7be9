// A whole network match between two bots on loopback, both sides in this process: how far the
// watching side plays behind the playing one, and how many bytes a second the match costs.
// Both sides read one clock, so the delay of each update is the time between the playing side
// playing it and the watching side playing it. Each side passes as main's loop does (the update
// that is due, a rebuilt or fresh table when asked; tests/support/NetSide), without drawing,
// sleeping a millisecond between passes. With `half`, the side watching the other's visit passes
// only every other frame of the playing side (no more often than every 2/60 s), as a slower
// machine would. With `relay`, the joiner has no address of the host and comes through a real
// transit relay on loopback (twistd3, tests/support/TransitRelay). Either way it reports the
// time from the join's start to the joiner's first update. Then, on this machine: the time the
// match's key takes (Argon2id, as each side makes it once a match), and the processor time that
// sealing and opening the match's bytes, in as many sealed messages as it sent, take for each
// second of the match.
//
// Usage (from the repository root, under a display, for the textures):
//     velmora_network_bench [ADDRESS [RULES [half] [relay]]]
// ADDRESS is 127.0.0.1 (the default) or ::1, RULES race (the default) or eight-ball.

#include "game/GameManager.hpp"
#include "game/UpdateInput.hpp"
#include "net/JoinCode.hpp"
#include "net/NetMatch.hpp"
#include "net/NetOpening.hpp"
#include "net/SealedFrames.hpp"
#include "net/SessionKey.hpp"
#include "support/NetSide.hpp"
#include "support/QuietConsole.hpp"
#include "support/TransitRelay.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr auto kMostTime = std::chrono::minutes(30);
/// The frame of a watching side held to half speed: two of the playing side's updates.
constexpr std::chrono::duration<double> kHalfSpeedFrame(2.0 * kUpdateInterval);

/// Processor seconds this thread has run.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Processor seconds to seal `bytes` of lines in `messages` sealed messages, and to open them.
double sealAndOpenSeconds(std::uint64_t messages, std::uint64_t bytes)
{
    Key key{};
    key.fill(7);
    const std::size_t each = messages == 0 ? 0 : static_cast<std::size_t>(bytes / messages);
    const std::string plain(each, 'u');
    FrameSealer sealer(key);
    FrameOpener opener(key);
    opener.feed(sealer.header());
    std::string opened;
    std::string error;
    const double before = threadSeconds();
    for (std::uint64_t i = 0; i < messages; ++i)
    {
        opener.feed(sealer.seal(plain));
        if (opener.next(opened, error) != FrameOpener::Read::Opened)
            return -1.0;
    }
    return threadSeconds() - before;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}
} // namespace

int main(int argc, char** argv)
{
    const std::string address = argc > 1 ? argv[1] : "127.0.0.1";
    const std::string rules = argc > 2 ? argv[2] : "race";
    bool halfSpeed = false;
    bool throughRelay = false;
    for (int i = 3; i < argc; ++i)
    {
        halfSpeed = halfSpeed || std::string(argv[i]) == "half";
        throughRelay = throughRelay || std::string(argv[i]) == "relay";
    }
    std::unique_ptr<TransitRelay> relay;
    if (throughRelay)
        relay = std::make_unique<TransitRelay>();

    // The games' own lines would drown the report.
    QuietConsole quiet;
    NetSettings host = hostSettings(newJoinCode());
    host.address.host = address;
    host.rules = rules;
    host.fingerprint = physicsFingerprint("assets/");
    if (relay)
        host.relay = relay->address();
    NetSide hostSide(host, 1.0, BotLevel::Hard);
    NetSettings joiner = joinerSettings(hostSide.port(), host.code);
    joiner.address.host = relay ? "" : address;
    joiner.fingerprint = host.fingerprint;
    if (relay)
        joiner.relay = relay->address();
    const Clock::time_point joinStart = Clock::now();
    NetSide joinerSide(joiner, 1.0, BotLevel::Hard);
    std::array<NetSide*, 2> sides{&hostSide, &joinerSide};

    // When each stream event was first played, on either side, and the delays of the second.
    std::map<std::size_t, Clock::time_point> firstPlayed;
    std::array<std::size_t, 2> seen{0, 0};
    std::vector<double> delays;
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> matchStart;
    std::optional<Clock::time_point> firstUpdate;
    std::array<Clock::time_point, 2> lastPass{start, start};
    while (Clock::now() - start < kMostTime)
    {
        for (std::size_t i = 0; i < sides.size(); ++i)
        {
            const Match* match = sides[i]->source().match();
            const bool watchingSide = match != nullptr && !match->isOver() &&
                                      match->sideToPlay() != sides[i]->source().side();
            if (halfSpeed && watchingSide && Clock::now() - lastPass[i] < kHalfSpeedFrame)
                continue;
            lastPass[i] = Clock::now();
            sides[i]->pass();
            const std::size_t played = sides[i]->source().playedLength();
            for (; seen[i] < played; ++seen[i])
            {
                const auto first = firstPlayed.find(seen[i]);
                if (first == firstPlayed.end())
                    firstPlayed.emplace(seen[i], Clock::now());
                else
                    delays.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - first->second)
                            .count());
            }
        }
        if (!firstUpdate && sides[1]->source().playedLength() > 0)
            firstUpdate = Clock::now();
        const Match* hostMatch = sides[0]->source().match();
        const Match* joinerMatch = sides[1]->source().match();
        if (hostMatch != nullptr && !matchStart)
            matchStart = Clock::now();
        if (hostMatch != nullptr && joinerMatch != nullptr && hostMatch->isOver() &&
            joinerMatch->isOver())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds =
        std::chrono::duration<double>(Clock::now() - matchStart.value_or(start)).count();
    const NetTraffic hostTraffic = sides[0]->source().traffic();
    const NetTraffic joinerTraffic = sides[1]->source().traffic();
    const Match* result = sides[0]->source().match();

    std::printf("A whole %s match between two hard bots over %s%s%s\n", rules.c_str(),
                address.c_str(), relay ? ", the joiner through a transit relay" : "",
                halfSpeed ? ", the watching side at half the frame rate" : "");
    std::printf("  from the join's start to the joiner's first update: %.0f ms\n",
                firstUpdate
                    ? std::chrono::duration<double, std::milli>(*firstUpdate - joinStart).count()
                    : -1.0);
    std::printf("  %s after %d visits, %zu updates in %.1f s\n",
                result != nullptr && result->isOver() ? "over" : "NOT OVER",
                result != nullptr ? result->visitNumber() : 0, sides[0]->source().streamLength(),
                seconds);
    std::printf("  watching side behind the playing side: median %.1f ms, 99%% %.1f ms, "
                "longest %.1f ms (%zu updates)\n",
                percentile(delays, 0.5), percentile(delays, 0.99), percentile(delays, 1.0),
                delays.size());
    std::printf("  host sent %llu B, received %llu B: %.0f B/s and %.0f B/s\n",
                static_cast<unsigned long long>(hostTraffic.sent),
                static_cast<unsigned long long>(hostTraffic.received),
                static_cast<double>(hostTraffic.sent) / seconds,
                static_cast<double>(hostTraffic.received) / seconds);
    std::printf("  both ways together: %.0f B/s, in %llu writes\n",
                static_cast<double>(hostTraffic.sent + joinerTraffic.sent) / seconds,
                static_cast<unsigned long long>(hostTraffic.writes + joinerTraffic.writes));

    std::vector<double> keySeconds;
    for (int i = 0; i < 5; ++i)
    {
        const Clock::time_point keyStart = Clock::now();
        Key key{};
        if (!deriveSessionKey(host.code, newSalt(), key))
            return 1;
        keySeconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - keyStart).count());
    }
    std::printf("  the match's key: median %.0f ms, longest %.0f ms of 5\n",
                percentile(keySeconds, 0.5), percentile(keySeconds, 1.0));
    const std::uint64_t writes = hostTraffic.writes + joinerTraffic.writes;
    const std::uint64_t bytes = hostTraffic.sent + joinerTraffic.sent;
    const double sealing = sealAndOpenSeconds(writes, bytes);
    std::printf("  sealing and opening both ways: %.3f ms of processor time per second of the "
                "match\n",
                1000.0 * sealing / seconds);
    return result != nullptr && result->isOver() ? 0 : 1;
}
