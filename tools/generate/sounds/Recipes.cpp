#include "generate/sounds/Recipes.hpp"

#include "generate/sounds/Random.hpp"
#include "generate/sounds/Synthesis.hpp"
#include "sound/SoundFiles.hpp"

#include <vector>

// Real impacts are short and noisy: the contact itself is a crack of broadband noise, and what
// rings after it (the balls, the rail, the cube) is damped within a few milliseconds. So each
// impact here is a crack of band-limited noise, a quieter noise that dies with the body, and a
// handful of short resonances of similar strength, none of which stands out as a note. A harder
// hit is a shorter contact, which reaches higher: the noise extends further up and the upper
// resonances are struck harder. Every file is brought to the same loudness; how loud a hit
// plays is the game's volume.
namespace sounds
{
namespace
{
/// The loudness of every file, as Signal::finish measures it: well below full scale, so that
/// the short, peaky clicks keep their peaks clear of it.
constexpr double kLevelDb = -30.0;

/// One file to make: how hard the hit is and which take of it.
struct Hit
{
    int strength = 0;
    int take = 0;

    /// 0 for the softest hit, 1 for the hardest.
    double hardness() const { return static_cast<double>(strength) / (kSoundStrengths - 1); }
};

/// A resonance of a struck body. A soft hit strikes it at `soft` times its amplitude, a hard one
/// at its full amplitude.
struct Resonance
{
    double hz;
    double amplitude;
    double decay;
    double soft;
};

/// Noise of a strike: `amplitudeSoft` and `amplitudeHard` loud for the softest and the hardest
/// hit, from `low` Hz up to `highSoft` Hz for the softest hit and `highHard` Hz for the hardest,
/// dying away with the time constant `decay`.
struct NoiseBand
{
    double amplitudeSoft;
    double amplitudeHard;
    double low;
    double highSoft;
    double highHard;
    double decay;
};

/// One impact: the crack of contact, the noise of the body dying away, and its resonances. The
/// rise lasts `attackSoft` seconds for the softest hit and `attackHard` for the hardest.
struct Strike
{
    NoiseBand crack;
    NoiseBand body;
    double attackSoft;
    double attackHard;
    std::vector<Resonance> resonances;
};

/// A seed for everything random in one file, different for every kind, strength and take.
std::uint32_t seedOf(SoundKind kind, const Hit& hit)
{
    return 2654435761u * (static_cast<std::uint32_t>(kind) + 1) +
           40503u * static_cast<std::uint32_t>(hit.strength * 16 + hit.take + 1);
}

/// `value` moved by up to `share` of itself either way: no two takes have quite the same body.
double jitter(Random& random, double value, double share)
{
    return value * (1.0 + share * random.signedUnit());
}

double blend(double soft, double hard, double hardness)
{
    return soft + (hard - soft) * hardness;
}

/// Adds `band` at `start` seconds, `loudness` times as loud, rising over `attack` seconds.
void addNoise(Signal& s, const NoiseBand& band, double h, Random& random, double start,
              double loudness, double attack)
{
    s.add(NoiseBurst{loudness * blend(band.amplitudeSoft, band.amplitudeHard, h), start, attack,
                     band.decay, band.low, blend(band.highSoft, band.highHard, h), random.next()});
}

/// Adds `strike` at `start` seconds, `loudness` times as loud.
void addStrike(Signal& s, const Strike& strike, const Hit& hit, Random& random, double start = 0.0,
               double loudness = 1.0)
{
    const double h = hit.hardness();
    const double attack = blend(strike.attackSoft, strike.attackHard, h);
    addNoise(s, strike.crack, h, random, start, loudness, attack);
    addNoise(s, strike.body, h, random, start, loudness, 2.0 * attack);
    for (const Resonance& r : strike.resonances)
    {
        const double amplitude = r.amplitude * blend(r.soft, 1.0, h) * random.between(0.85, 1.15);
        s.add(Mode{jitter(random, r.hz, 0.04), loudness * amplitude, r.decay, start, attack});
    }
}

/// Two hard resin balls: a crack of noise high up, with the balls' own brief ring.
const Strike kBallClick{{1.0, 1.0, 1800.0, 3500.0, 9000.0, 0.0008},
                        {0.35, 0.35, 2000.0, 3000.0, 7500.0, 0.0030},
                        0.00015,
                        0.00006,
                        {{2350.0, 0.09, 0.0017, 1.0},
                         {3400.0, 0.11, 0.0016, 0.8},
                         {4700.0, 0.11, 0.0014, 0.4},
                         {6100.0, 0.10, 0.0012, 0.25},
                         {7300.0, 0.07, 0.0010, 0.15}}};

/// The leather tip on the cue ball: a short, dry tock in the middle of the ear's range.
const Strike kCueStrike{{1.0, 1.0, 700.0, 2000.0, 5000.0, 0.0013},
                        {0.3, 0.3, 900.0, 2500.0, 4500.0, 0.0040},
                        0.0003,
                        0.00012,
                        {{520.0, 0.08, 0.0036, 1.0},
                         {1150.0, 0.11, 0.0034, 1.0},
                         {1720.0, 0.11, 0.0032, 0.8},
                         {2450.0, 0.11, 0.0028, 0.5},
                         {3300.0, 0.10, 0.0022, 0.3}}};

/// A ball into a rubber cushion on a wooden rail: the rail's dull thump, and the slap of contact
/// that is what a small speaker gives of it. The rubber gives, so the contact is longer than
/// ball on ball and the start softer.
const Strike kCushion{{0.4, 1.0, 1200.0, 2500.0, 6000.0, 0.0009},
                      {1.6, 1.6, 220.0, 700.0, 1600.0, 0.0050},
                      0.0007,
                      0.0004,
                      {{185.0, 0.30, 0.0060, 1.0},
                       {260.0, 0.55, 0.0058, 1.0},
                       {350.0, 0.70, 0.0055, 1.0},
                       {470.0, 0.70, 0.0045, 0.9},
                       {640.0, 0.50, 0.0035, 0.6}}};

/// The wooden cube: a short, hollow knock, its body in the low middle.
const Strike kCubeKnock{{1.0, 1.0, 300.0, 2000.0, 5500.0, 0.0015},
                        {0.3, 0.3, 350.0, 1600.0, 2800.0, 0.0065},
                        0.0003,
                        0.00015,
                        {{480.0, 0.22, 0.0062, 1.0},
                         {760.0, 0.22, 0.0058, 1.0},
                         {1130.0, 0.21, 0.0050, 0.8},
                         {1680.0, 0.18, 0.0038, 0.5},
                         {2450.0, 0.12, 0.0028, 0.3}}};

/// A ball on a slider bar, spinner arm or trapdoor flap: a light tap on hard plastic.
const Strike kMechanism{{1.0, 1.0, 600.0, 3000.0, 8000.0, 0.0010},
                        {0.3, 0.3, 800.0, 2500.0, 5000.0, 0.0035},
                        0.0002,
                        0.0001,
                        {{880.0, 0.12, 0.0034, 1.0},
                         {1390.0, 0.14, 0.0031, 1.0},
                         {2150.0, 0.13, 0.0027, 0.7},
                         {3200.0, 0.10, 0.0022, 0.4},
                         {4600.0, 0.07, 0.0016, 0.25}}};

/// A ball's knock on the rim of a pocket: leather over wood.
const Strike kPocketRim{{1.0, 1.0, 250.0, 2000.0, 5000.0, 0.0025},
                        {0.3, 0.3, 300.0, 1500.0, 3000.0, 0.0060},
                        0.0002,
                        0.0001,
                        {{240.0, 0.35, 0.0070, 1.0},
                         {390.0, 0.40, 0.0060, 1.0},
                         {610.0, 0.35, 0.0045, 0.8},
                         {930.0, 0.30, 0.0035, 0.5},
                         {1450.0, 0.35, 0.0025, 0.3}}};

/// One bounce of a ball rattling in a pocket: a small click of ball on ball or on the rim.
const Strike kRattle{
    {1.0, 1.0, 1500.0, 4000.0, 7000.0, 0.0007},
    {0.2, 0.2, 1500.0, 3000.0, 5000.0, 0.0015},
    0.0001,
    0.0001,
    {{700.0, 0.15, 0.0030, 1.0}, {2900.0, 0.25, 0.0014, 0.7}, {4300.0, 0.18, 0.0011, 0.5}}};

/// The cube on the rim of a pocket and then tumbling: its knock, heavier.
const Strike kCubeTumble{{1.0, 1.0, 200.0, 1800.0, 4000.0, 0.0018},
                         {0.3, 0.3, 250.0, 1200.0, 2200.0, 0.0070},
                         0.0003,
                         0.0002,
                         {{300.0, 0.40, 0.0080, 1.0},
                          {470.0, 0.45, 0.0070, 1.0},
                          {740.0, 0.40, 0.0055, 0.8},
                          {1100.0, 0.30, 0.0040, 0.5},
                          {1650.0, 0.18, 0.0030, 0.3}}};

/// A single impact, `seconds` long.
Signal impact(SoundKind kind, const Strike& strike, const Hit& hit, double seconds)
{
    Random random(seedOf(kind, hit));
    Signal s(seconds);
    addStrike(s, strike, hit, random);
    s.finish(kLevelDb);
    return s;
}

/// A ball dropping into a pocket: a knock on the pocket's rim, then
/// a rattle as it bounces to rest, each bounce sooner and softer
/// than the one before; no two drops rattle alike.
Signal ballDrop(const Hit& hit)
{
    Random random(seedOf(SoundKind::BallDrop, hit));
    Signal s(0.34);
    addStrike(s, kPocketRim, hit, random);
    double at = random.between(0.045, 0.075) - 0.01 * hit.hardness();
    double gap = random.between(0.035, 0.055);
    double loudness = random.between(0.45, 0.6);
    const int bounces = 5 + static_cast<int>(random.unit() * 4.0);
    for (int i = 0; i < bounces && at < 0.3; ++i)
    {
        addStrike(s, kRattle, hit, random, at, loudness * random.between(0.75, 1.25));
        at += gap * random.between(0.8, 1.2);
        gap *= random.between(0.62, 0.8);
        loudness *= random.between(0.62, 0.78);
    }
    s.finish(kLevelDb);
    return s;
}

/// The cube dropping into a pocket: its knock on the rim, then a
/// tumble of softer knocks.
Signal cubeDrop(const Hit& hit)
{
    Random random(seedOf(SoundKind::CubeDrop, hit));
    Signal s(0.3);
    double at = 0.0;
    double loudness = 1.0;
    const int knocks = 3 + static_cast<int>(random.unit() * 2.0);
    for (int i = 0; i < knocks && at < 0.25; ++i)
    {
        addStrike(s, kCubeTumble, hit, random, at, loudness);
        at += random.between(0.05, 0.09);
        loudness *= random.between(0.4, 0.6);
    }
    s.finish(kLevelDb);
    return s;
}

Signal make(SoundKind kind, const Hit& hit)
{
    switch (kind)
    {
    case SoundKind::CueStrike:
        return impact(kind, kCueStrike, hit, 0.07);
    case SoundKind::BallClick:
        return impact(kind, kBallClick, hit, 0.06);
    case SoundKind::Cushion:
        return impact(kind, kCushion, hit, 0.1);
    case SoundKind::BallDrop:
        return ballDrop(hit);
    case SoundKind::CubeKnock:
        return impact(kind, kCubeKnock, hit, 0.08);
    case SoundKind::CubeDrop:
        return cubeDrop(hit);
    case SoundKind::Mechanism:
        return impact(kind, kMechanism, hit, 0.06);
    }
    return Signal(0.0);
}
} // namespace

std::vector<GeneratedSound> makeSounds()
{
    std::vector<GeneratedSound> made;
    for (int k = 0; k < kSoundKindCount; ++k)
    {
        const auto kind = static_cast<SoundKind>(k);
        for (int strength = 0; strength < kSoundStrengths; ++strength)
        {
            for (int take = 0; take < soundTakes(kind); ++take)
            {
                made.push_back(
                    GeneratedSound{soundFileName(kind, soundFileIndex(kind, strength, take)),
                                   make(kind, Hit{strength, take}).toPcm16()});
            }
        }
    }
    return made;
}
} // namespace sounds
