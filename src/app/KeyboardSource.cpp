/*
 * Turns the held keys into an update once one is due, without looking at the game.
 */
#include "app/KeyboardSource.hpp"

#include "game/InputState.hpp"

KeyboardSource::KeyboardSource(const InputState& input) : input(input) {}

std::optional<UpdateInput> KeyboardSource::nextUpdate(float elapsedSeconds, const GameManager&)
{
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    return input.controls(elapsedSeconds);
}
