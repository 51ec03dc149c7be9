/*
 * Checks how key presses, releases, a lost focus and pointer input add up to the controls of one
 * game update, and when an update is due. The tests call press and release on an InputState
 * directly, with no window or event loop, and read the result through controls(), which leaves the
 * state as it was, so one state can be asked several times in a row. Values are compared exactly
 * except where a sum or a ratio may round.
 */
#include "game/InputState.hpp"

#include "game/UpdateText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
using Key = sf::Keyboard::Key;

/// The controls the held keys give an update now.
UpdateInput given(const InputState& input)
{
    return input.controls(kUpdateInterval);
}

// Leaves the finer aims off, as a new InputState has them; a test that needs them calls
// setFinerAims itself.
InputState holding(std::initializer_list<Key> keys)
{
    InputState input;
    for (Key key : keys)
        input.press(key);
    return input;
}
} // namespace

TEST(InputState, StartsWithEverythingReleased)
{
    const InputState input;
    EXPECT_FALSE(given(input).spaceHeld);
    EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(given(input).rotation, 0.0f);
    EXPECT_EQ(given(input).aimDelta, 0.0f);
}

// Each row holds some keys and the controls they must give together. Up is negative y, and a
// diagonal is not shortened to unit length: W with D gives (1, -1).
TEST(InputState, HeldKeysGiveTheControls)
{
    struct Case
    {
        // An initializer_list does not own its keys. They live as long as `cases` because the rows
        // are initialised in place; a row copied out of this scope would dangle.
        std::initializer_list<Key> keys;
        b2Vec2 move;
        float rotation;
        float aimDelta;
    };
    const Case cases[] = {
        {{Key::A}, {-1.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::D}, {1.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::W}, {0.0f, -1.0f}, 0.0f, 0.0f},
        {{Key::S}, {0.0f, 1.0f}, 0.0f, 0.0f},
        {{Key::W, Key::D}, {1.0f, -1.0f}, 0.0f, 0.0f},
        {{Key::Q}, {0.0f, 0.0f}, -5.0f, 0.0f},
        {{Key::E}, {0.0f, 0.0f}, 5.0f, 0.0f},
        {{Key::Left}, {0.0f, 0.0f}, 0.0f, -0.025f},
        {{Key::Right}, {0.0f, 0.0f}, 0.0f, 0.025f},
        // Both keys of a pair cancel.
        {{Key::A, Key::D}, {0.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::W, Key::S}, {0.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::Q, Key::E}, {0.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::Left, Key::Right}, {0.0f, 0.0f}, 0.0f, 0.0f},
        {{Key::A, Key::D, Key::S, Key::E, Key::Right}, {0.0f, 1.0f}, 5.0f, 0.025f},
    };
    for (const Case& c : cases)
    {
        // A new state for each row, so that no key stays held into the next one.
        const InputState input = holding(c.keys);
        SCOPED_TRACE(::testing::Message()
                     << "first key " << *c.keys.begin() << ", " << c.keys.size() << " keys");
        EXPECT_EQ(given(input).move, c.move);
        EXPECT_EQ(given(input).rotation, c.rotation);
        EXPECT_EQ(given(input).aimDelta, c.aimDelta);
    }
}

// Cancelling must not forget either key: with A and D held, x is -1 + 1 = 0, and letting go of A
// leaves D's 1.
TEST(InputState, ReleasingOneKeyOfAHeldPairLetsTheOtherAct)
{
    InputState input = holding({Key::A, Key::D, Key::Q, Key::E, Key::Left, Key::Right});
    input.release(Key::A);
    input.release(Key::E);
    input.release(Key::Left);
    EXPECT_EQ(given(input).move, b2Vec2(1.0f, 0.0f));
    EXPECT_EQ(given(input).rotation, -5.0f);
    EXPECT_EQ(given(input).aimDelta, 0.025f);

    input.release(Key::D);
    EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
}

TEST(InputState, SpaceIsHeldFromPressToRelease)
{
    InputState input;
    input.press(Key::Space);
    EXPECT_TRUE(given(input).spaceHeld);
    input.release(Key::Space);
    EXPECT_FALSE(given(input).spaceHeld);
}

TEST(InputState, LosingTheFocusLetsGoOfEveryHeldKey)
{
    // One key of each pair at a time, so that any key left held shows in the controls.
    for (std::initializer_list<Key> keys :
         {std::initializer_list<Key>{Key::A, Key::W, Key::Q, Key::Left, Key::Space},
          std::initializer_list<Key>{Key::D, Key::S, Key::E, Key::Right}})
    {
        SCOPED_TRACE(::testing::Message() << "first key " << *keys.begin());
        InputState input = holding(keys);
        // Without this the checks after releaseAll could pass for keys that never acted. The two
        // lists give (-1, -1) and (1, 1).
        ASSERT_NE(given(input).move, b2Vec2(0.0f, 0.0f));
        input.releaseAll();
        EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
        EXPECT_EQ(given(input).rotation, 0.0f);
        EXPECT_EQ(given(input).aimDelta, 0.0f);
        EXPECT_FALSE(given(input).spaceHeld);

        // Nothing comes back with the focus: a late release of a key already let go changes
        // nothing, and a key acts again once pressed again.
        input.release(*keys.begin());
        EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
        input.press(Key::S);
        // S has to act alone: with A and W still held, the first round would give (-1, 0) here.
        EXPECT_EQ(given(input).move, b2Vec2(0.0f, 1.0f));
        EXPECT_EQ(given(input).rotation, 0.0f);
        EXPECT_EQ(given(input).aimDelta, 0.0f);
    }
}

// Unlike after releaseAll, a key that was down stays ignored until it is released and pressed
// again. Otherwise the keyboard's repeats would bring it straight back.
TEST(InputState, KeysHeldWhenTheControlsPassAreIgnoredUntilTheirRelease)
{
    InputState input = holding({Key::W, Key::Space, Key::Right});
    input.letGoUntilReleased();
    EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(given(input).spaceHeld);
    EXPECT_EQ(given(input).aimDelta, 0.0f);

    // The keyboard repeats the presses of a key still down: they are ignored.
    input.press(Key::W);
    input.press(Key::Space);
    EXPECT_EQ(given(input).move, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(given(input).spaceHeld);
    // A key that was not down acts at once, and a released one acts when pressed again.
    input.press(Key::D);
    EXPECT_EQ(given(input).move, b2Vec2(1.0f, 0.0f));
    input.release(Key::W);
    input.press(Key::W);
    EXPECT_EQ(given(input).move, b2Vec2(1.0f, -1.0f));
    // The block is lifted key by key: W's release freed W, while Space was pressed again but never
    // released.
    EXPECT_FALSE(given(input).spaceHeld);
    // The time given is passed through as it is and does not scale the move.
    EXPECT_EQ(input.controls(0.02f).move, b2Vec2(1.0f, -1.0f));
    EXPECT_EQ(input.controls(0.02f).seconds, 0.02f);
}

TEST(InputState, KeysOutsideTheTableChangeNothing)
{
    InputState input = holding({Key::D, Key::Space});
    // D and Space stay held throughout, so a foreign key's release must not clear them either.
    // Unknown is -1 in SFML, which a lookup must not use as an index.
    for (Key key : {Key::Tab, Key::Escape, Key::Return, Key::Up, Key::Down, Key::X, Key::F1,
                    Key::LShift, Key::Unknown})
    {
        input.press(key);
        input.release(key);
    }
    EXPECT_EQ(given(input).move, b2Vec2(1.0f, 0.0f));
    EXPECT_TRUE(given(input).spaceHeld);
}

// The step is chosen when the controls are read, not when a key goes down, so Shift counts whether
// it is pressed before or after the arrow.
TEST(InputState, ShiftMakesTheAimKeysStepATenthOnlyWhereTheFinerAimsAreOn)
{
    const struct
    {
        bool finer;
        std::initializer_list<Key> keys;
        float aimDelta;
    } cases[] = {
        {true, {Key::LShift, Key::Left}, -kFineAimStep},
        {true, {Key::RShift, Key::Right}, kFineAimStep},
        {true, {Key::Right, Key::LShift}, kFineAimStep},
        {true, {Key::LShift, Key::Left, Key::Right}, 0.0f},
        {true, {Key::Right}, kAimStep},
        {true, {Key::LShift}, 0.0f},
        // The free table: Shift is no key of the game's.
        {false, {Key::LShift, Key::Left}, -kAimStep},
        {false, {Key::RShift, Key::Right}, kAimStep},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "finer " << c.finer << ", first key "
                                          << *c.keys.begin() << ", " << c.keys.size() << " keys");
        InputState input;
        input.setFinerAims(c.finer);
        for (Key key : c.keys)
            input.press(key);
        EXPECT_EQ(given(input).aimDelta, c.aimDelta);
        const bool shift =
            std::any_of(c.keys.begin(), c.keys.end(),
                        [](Key key) { return key == Key::LShift || key == Key::RShift; });
        // isFine needs both the setting and a Shift key, but no arrow: the row with LShift alone
        // is fine with an aimDelta of 0.
        EXPECT_EQ(input.isFine(), c.finer && shift);
    }
    EXPECT_FLOAT_EQ(kFineAimStep, 0.0025f);

    // Releasing Shift gives the whole step back; a turn of the controls leaves Shift held.
    InputState input;
    input.setFinerAims(true);
    input.press(Key::LShift);
    input.press(Key::Right);
    input.letGoUntilReleased();
    EXPECT_EQ(given(input).aimDelta, 0.0f);
    // Right is still ignored here; if it counted, the pair would cancel to 0 instead of giving
    // Left's fine step.
    input.press(Key::Left);
    EXPECT_EQ(given(input).aimDelta, -kFineAimStep);
    input.release(Key::LShift);
    EXPECT_EQ(given(input).aimDelta, -kAimStep);
    input.press(Key::RShift);
    input.releaseAll();
    input.press(Key::Left);
    EXPECT_EQ(given(input).aimDelta, -kAimStep) << "a lost focus lets go of Shift too";
}

TEST(InputState, ThePointersTurnAndChargeAddToTheKeysOnlyWhereTheFinerAimsAreOn)
{
    InputState input = holding({Key::Right});
    input.setPointer(0.3f, true);
    EXPECT_EQ(given(input).aimDelta, kAimStep) << "the free table takes nothing from the pointer";
    EXPECT_FALSE(given(input).spaceHeld);

    input.setFinerAims(true);
    input.press(Key::Right);
    // 0.3 from the pointer plus 0.025 from Right is 0.325.
    EXPECT_FLOAT_EQ(given(input).aimDelta, 0.3f + kAimStep);
    EXPECT_TRUE(given(input).spaceHeld);
    input.setPointer(3.14f, false);
    // 3.14 + 0.025 = 3.165 would pass pi, so the sum is cut to the limit.
    EXPECT_EQ(given(input).aimDelta, kLargestAimDelta) << "the sum stays within a half turn";
    EXPECT_FALSE(given(input).spaceHeld);
    // Each setPointer call replaces the turn before it: nothing of 0.3 or 3.14 is left in the last
    // result.
    input.setPointer(-0.001f, false);
    input.release(Key::Right);
    EXPECT_EQ(given(input).aimDelta, -0.001f);
}

TEST(UpdatePacing, UpdatesOnlyStrictlyAfterASixtiethOfASecond)
{
    EXPECT_FALSE(isUpdateDue(0.0f));
    EXPECT_FALSE(isUpdateDue(0.016f));
    // This literal rounds to the same float as 1.0f / 60.0f, so it tests the boundary itself,
    // which is not yet due.
    EXPECT_FALSE(isUpdateDue(0.016666668f));
    EXPECT_TRUE(isUpdateDue(std::nextafter(kUpdateInterval, 1.0f)));
    EXPECT_TRUE(isUpdateDue(0.0167f));
    // A stall is not clamped: the whole time is due at once.
    EXPECT_TRUE(isUpdateDue(5.0f));
}
