/*
 * Feeds the game thirty seconds of random key presses, releases, pointer moves and clicks, then
 * expects it to be running still and to close cleanly. One seeded generator makes the choices, and
 * a set of held keys keeps presses and releases paired. The storm ends by the clock, so a replayed
 * seed repeats the order of the actions but not their exact number or timing.
 */
#include "e2e/RunningGame.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <thread>

namespace
{
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kStormLength{30};
constexpr seconds kLivenessCheckInterval{1};

/// The game's own keys and a spread of keys it ignores.
const unsigned long kKeys[] = {
    XK_w,     XK_a,       XK_s,         XK_d,      XK_q,         XK_e,      XK_Left,
    XK_Right, XK_space,   XK_Tab,       XK_Up,     XK_Down,      XK_b,      XK_z,
    XK_x,     XK_1,       XK_Escape,    XK_Return, XK_BackSpace, XK_F1,     XK_F4,
    XK_F12,   XK_Shift_L, XK_Control_L, XK_Alt_L,  XK_Home,      XK_Delete, XK_KP_Enter,
};

/// The seed of this run: VELMORA_E2E_SEED when set, so that a failing storm can be replayed.
std::uint32_t stormSeed()
{
    // Parsed as decimal; text that does not start with a number gives seed 0.
    if (const char* fixed = std::getenv("VELMORA_E2E_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(fixed, nullptr, 10));
    return std::random_device{}();
}
} // namespace

TEST(KeyStorm, ThirtySecondsOfRandomKeysClicksAndWheelLeaveTheGameRunningAndClosable)
{
    const std::uint32_t seed = stormSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 " (replay with VELMORA_E2E_SEED=" + std::to_string(seed) + ")");
    ::testing::Test::RecordProperty("seed", std::to_string(seed));

    RunningGame game;
    ASSERT_TRUE(game.startUp());
    XSession& x = game.x();
    std::mt19937 random(seed);
    // Both bounds are inclusive, hence the - 1: the 28 keys have indexes 0 to 27.
    std::uniform_int_distribution<std::size_t> anyKey(0, std::size(kKeys) - 1);
    // Of the rolls 0 to 99, 45 press a key, 35 release one, 10 move the pointer and 10 click.
    // Presses outweigh releases, so several keys tend to be down together.
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<int> pause(1, 40);
    std::uniform_int_distribution<int> coordinateX(0, 1199);
    std::uniform_int_distribution<int> coordinateY(0, 899);
    // In X, buttons 4 and 5 are the vertical wheel.
    std::uniform_int_distribution<unsigned int> button(1, 5);

    std::set<unsigned long> held;
    const auto start = std::chrono::steady_clock::now();
    auto nextCheck = start + kLivenessCheckInterval;
    while (std::chrono::steady_clock::now() - start < kStormLength)
    {
        const int roll = action(random);
        if (roll < 45)
        {
            const unsigned long key = kKeys[anyKey(random)];
            // A key already down is not pressed again; the roll then passes with only its pause.
            if (held.insert(key).second)
                x.pressKey(key);
        }
        else if (roll < 80)
        {
            if (!held.empty())
            {
                // The set is ordered by key value, so the same seed picks the same victim.
                auto victim = held.begin();
                std::advance(victim, static_cast<long>(random() % held.size()));
                x.releaseKey(*victim);
                held.erase(victim);
            }
        }
        else if (roll < 90)
            x.movePointer(game.window(), coordinateX(random), coordinateY(random));
        else
            x.clickButton(button(random));

        std::this_thread::sleep_for(milliseconds(pause(random)));
        if (std::chrono::steady_clock::now() >= nextCheck)
        {
            ASSERT_TRUE(game.process().isRunning()) << game.trace();
            nextCheck += kLivenessCheckInterval;
        }
    }

    // Let go of what is still down, so that the game is closed with no key held.
    for (unsigned long key : held)
        x.releaseKey(key);
    // Space alone is pressed a few dozen times: at least its first charge must have been printed,
    // or the storm never reached the game and proved nothing.
    EXPECT_GT(game.process().lineCount(), cleanStartupLines().size())
        << "no output from the storm's input\n"
        << game.trace();
    // Leaves the game time to handle the last releases, so that a crash they cause shows in the
    // check below.
    std::this_thread::sleep_for(milliseconds(200));
    ASSERT_TRUE(game.process().isRunning()) << game.trace();
    EXPECT_TRUE(game.closeCleanly());
}
