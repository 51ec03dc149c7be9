/*
 * Checks that a bot's controls and a player's held keys come out as the same movement, cube
 * rotation and aim change, by setting up both sides from one combination of key pairs and
 * comparing what they answer.
 */
#include "bot/Controls.hpp"

#include "app/InputState.hpp"

#include <gtest/gtest.h>

namespace
{
const KeyPair kStates[] = {KeyPair::Negative, KeyPair::Neither, KeyPair::Positive};

/// Presses the first key of the pair for Negative, the second for Positive.
void press(InputState& input, KeyPair keys, sf::Keyboard::Key negative, sf::Keyboard::Key positive)
{
    // Neither presses nothing, and no state presses both keys of a pair.
    if (keys == KeyPair::Negative)
        input.press(negative);
    else if (keys == KeyPair::Positive)
        input.press(positive);
}
} // namespace

TEST(Controls, GiveTheGameWhatThePlayersKeysGiveIt)
{
    // Three states for each of four pairs give 3 * 3 * 3 * 3 = 81 combinations.
    for (KeyPair moveX : kStates)
        for (KeyPair moveY : kStates)
            for (KeyPair turnCube : kStates)
                for (KeyPair turnAim : kStates)
                {
                    Controls controls;
                    controls.moveX = moveX;
                    controls.moveY = moveY;
                    controls.turnCube = turnCube;
                    controls.turnAim = turnAim;
                    // Made anew for each combination: nothing here releases a key, so a shared one
                    // would still hold earlier presses.
                    InputState input;
                    press(input, moveX, sf::Keyboard::A, sf::Keyboard::D);
                    press(input, moveY, sf::Keyboard::W, sf::Keyboard::S);
                    press(input, turnCube, sf::Keyboard::Q, sf::Keyboard::E);
                    press(input, turnAim, sf::Keyboard::Left, sf::Keyboard::Right);

                    // Compared exactly, with no tolerance.
                    EXPECT_EQ(controls.move().x, input.getMove().x);
                    EXPECT_EQ(controls.move().y, input.getMove().y);
                    EXPECT_EQ(controls.rotation(), input.getRotation());
                    EXPECT_EQ(controls.aimDelta(), input.getAimDelta());
                }
}
