/*
 * Prints two tables of impact volume, each beside a curve in plain proportion to speed. The first
 * asks ImpactListener for the volume at fixed speeds. The second lets the bot play a game into a
 * sink that keeps the volumes, sorts them and picks some by rank. A sink is told the volume but
 * not the speed, so speedFor runs the curve backwards to recover it.
 */
#include "measure/soundcheck/ImpactLoudness.hpp"

#include "bot/Bot.hpp"
#include "game/GameManager.hpp"
#include "objects/ImpactListener.hpp"
#include "support/QuietConsole.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <vector>

namespace
{
/// The game: the bot's, from the break, for this many shots.
constexpr std::uint32_t kBotSeed = 1;
constexpr int kShots = 20;
/// The volume in proportion to the speed that the game's first sounds had, for comparison.
constexpr float kLinearFullSpeed = 8.0f;

/// Keeps the impacts' volumes; the other sounds have curves of their own.
class ImpactVolumes : public SoundSink
{
public:
    void play(SoundKind kind, float volume, float) override
    {
        // speedFor inverts impactVolume alone; a volume made by another curve would come back as a
        // meaningless speed.
        if (kind == SoundKind::BallClick || kind == SoundKind::Cushion ||
            kind == SoundKind::CubeKnock || kind == SoundKind::Mechanism)
            volumes.push_back(volume);
    }

    std::vector<float> volumes;
};

// Full volume is 0 dB and half is about -6 dB. Zero would give minus infinity, so callers with a
// possible zero must test for it first.
double decibels(double volume)
{
    return 20.0 * std::log10(volume);
}

/// The speed that plays at `volume`, found by halving the interval; the curve rises with speed.
float speedFor(float volume)
{
    // The answer stays between low and high, and sixty halvings narrow them to the precision of a
    // float. Where several speeds share a volume, the lowest is found; a volume not reached by 100
    // m/s returns 100.
    float low = ImpactListener::kQuietSpeed;
    float high = 100.0f;
    for (int i = 0; i < 60; ++i)
    {
        const float middle = 0.5f * (low + high);
        (ImpactListener::impactVolume(middle) < volume ? low : high) = middle;
    }
    return high;
}

// 2 m/s gives 0.25, about -12 dB; from 8 m/s on it stays at 1, or 0 dB.
float linearVolume(float speed)
{
    return std::min(1.0f, speed / kLinearFullSpeed);
}

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}
} // namespace

void reportImpactLoudness(std::ostream& out)
{
    out << "### Volume by speed of approach\n\n"
        << "| speed, m/s | volume | dB | in proportion to speed, dB |\n|---|---|---|---|\n";
    for (float speed : {0.1f, 0.15f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 6.0f, 8.0f})
    {
        const float volume = ImpactListener::impactVolume(speed);
        out << "| " << fixed(speed, 2) << " | " << fixed(volume, 3) << " | "
            << (volume > 0.0f ? fixed(decibels(volume), 1) : "silent") << " | "
            << fixed(decibels(linearVolume(speed)), 1) << " |\n";
    }

    // Declared outside the block so that it outlives the game, which holds a pointer to it.
    ImpactVolumes sink;
    BotReport played;
    {
        // The block ends the quiet before the next table is printed, as the report may go to the
        // same console.
        const QuietConsole quiet;
        GameManager game;
        game.attachSound(&sink);
        BotLimits limits;
        limits.mostShots = kShots;
        Bot bot(kBotSeed, limits);
        played = playWithBot(game, bot);
    }

    std::vector<float> volumes = sink.volumes;
    std::sort(volumes.begin(), volumes.end());
    out << "\n### The impacts of a game played by the bot (" << played.shots
        << " shots from the break, " << volumes.size() << " impacts)\n\n"
        << "| share of impacts | speed up to, m/s | volume, dB | in proportion to speed, dB |\n"
        << "|---|---|---|---|\n";
    for (double share : {0.1, 0.25, 0.5, 0.75, 0.9})
    {
        // Besides having nothing to show, an empty list would make size() - 1 wrap round to a huge
        // index.
        if (volumes.empty())
            break;
        // The rank is rounded down: of 41 volumes, the share 0.25 takes index 10.
        const float volume = volumes[static_cast<std::size_t>(share * (volumes.size() - 1))];
        const float speed = speedFor(volume);
        out << "| " << static_cast<int>(100.0 * share) << " % | " << fixed(speed, 2) << " | "
            << fixed(decibels(volume), 1) << " | " << fixed(decibels(linearVolume(speed)), 1)
            << " |\n";
    }
    out << "\n";
}
