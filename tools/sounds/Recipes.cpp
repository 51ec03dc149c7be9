#include "sounds/Recipes.hpp"

#include "sounds/Synthesis.hpp"

// Each sound is a struck body: a few inharmonic resonances that die away at their own rates
// (modal synthesis), and a short burst of filtered noise for the instant of contact. Amplitudes
// are relative within a sound; each is scaled to its own peak at the end.
namespace sounds
{
namespace
{
/// Two hard resin balls: bright, very short, with a crack on top.
Signal ballClick()
{
    Signal s(0.09);
    s.addMode(2650.0, 1.0, 0.006);
    s.addMode(4210.0, 0.6, 0.004);
    s.addMode(6080.0, 0.35, 0.003);
    s.addMode(1330.0, 0.25, 0.010);
    s.addNoise(0.8, 0.0012, 2000.0, 0.0, 11u);
    s.finish(0.9);
    return s;
}

/// A ball into a rubber cushion on a wooden rail: a dull, low thump.
Signal cushion()
{
    Signal s(0.22);
    s.addMode(95.0, 1.0, 0.045);
    s.addMode(163.0, 0.6, 0.035);
    s.addMode(241.0, 0.35, 0.025);
    s.addMode(523.0, 0.15, 0.012);
    s.addNoise(0.6, 0.008, 40.0, 800.0, 23u);
    s.finish(0.85);
    return s;
}

/// A leather tip on the cue ball: a short, woody tock.
Signal cueStrike()
{
    Signal s(0.16);
    s.addMode(1910.0, 0.7, 0.008);
    s.addMode(3120.0, 0.4, 0.005);
    s.addMode(822.0, 0.5, 0.018);
    s.addMode(262.0, 0.4, 0.030);
    s.addNoise(0.7, 0.003, 500.0, 5000.0, 37u);
    s.finish(0.9);
    return s;
}

/// A ball falling into a pocket: the thud of the drop, then a few rattles against the pocket's
/// sides, each softer, over a short rumble.
Signal ballDrop()
{
    Signal s(0.5);
    s.addMode(112.0, 1.0, 0.060);
    s.addMode(181.0, 0.5, 0.040);
    s.addNoise(0.7, 0.015, 40.0, 600.0, 41u);
    const double rattles[][2] = {{0.070, 0.45}, {0.140, 0.30}, {0.195, 0.20}, {0.240, 0.12}};
    for (const auto& rattle : rattles)
    {
        s.addMode(1810.0, rattle[1], 0.005, rattle[0]);
        s.addMode(2930.0, 0.6 * rattle[1], 0.004, rattle[0]);
        s.addNoise(0.5 * rattle[1], 0.001, 1500.0, 0.0, 43u, rattle[0]);
    }
    s.addNoise(0.12, 0.15, 30.0, 300.0, 47u, 0.05);
    s.finish(0.85);
    return s;
}

/// The wooden cube knocking: a hollow, mid-pitched ring that dies fast.
Signal cubeKnock()
{
    Signal s(0.2);
    s.addMode(382.0, 1.0, 0.030);
    s.addMode(1043.0, 0.6, 0.018);
    s.addMode(1729.0, 0.4, 0.012);
    s.addMode(2654.0, 0.2, 0.008);
    s.addNoise(0.5, 0.002, 1000.0, 0.0, 53u);
    s.finish(0.9);
    return s;
}

/// The cube falling into a pocket: a heavy thud with its knock, then a tumble.
Signal cubeDrop()
{
    Signal s(0.45);
    s.addMode(86.0, 1.0, 0.080);
    s.addMode(141.0, 0.5, 0.050);
    s.addNoise(0.6, 0.020, 30.0, 500.0, 59u);
    s.addMode(382.0, 0.5, 0.030);
    s.addMode(1043.0, 0.3, 0.018);
    s.addMode(382.0, 0.3, 0.030, 0.09);
    s.addMode(1043.0, 0.18, 0.018, 0.09);
    s.addNoise(0.25, 0.002, 1000.0, 0.0, 61u, 0.09);
    s.finish(0.85);
    return s;
}

/// A ball on a slider bar, spinner arm or trapdoor flap: hard lacquered parts that ring a
/// little longer than the balls, with a clear attack.
Signal mechanism()
{
    Signal s(0.3);
    s.addMode(1480.0, 1.0, 0.040);
    s.addMode(2370.0, 0.7, 0.030);
    s.addMode(3950.0, 0.45, 0.020);
    s.addMode(5610.0, 0.25, 0.012);
    s.addMode(741.0, 0.3, 0.060);
    s.addNoise(0.6, 0.0015, 2000.0, 0.0, 67u);
    s.finish(0.8);
    return s;
}
} // namespace

std::vector<GeneratedSound> makeSounds()
{
    return {
        {"ball.wav", ballClick().toPcm16()},  {"cube-pocket.wav", cubeDrop().toPcm16()},
        {"cube.wav", cubeKnock().toPcm16()},  {"cue.wav", cueStrike().toPcm16()},
        {"cushion.wav", cushion().toPcm16()}, {"mechanism.wav", mechanism().toPcm16()},
        {"pocket.wav", ballDrop().toPcm16()},
    };
}
} // namespace sounds
