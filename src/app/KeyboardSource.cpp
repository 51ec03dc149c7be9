#include "app/KeyboardSource.hpp"

#include "app/InputState.hpp"

KeyboardSource::KeyboardSource(const InputState& input) : input(input) {}

std::optional<UpdateInput> KeyboardSource::nextUpdate(float elapsedSeconds, const GameManager&)
{
    if (!isUpdateDue(elapsedSeconds))
        return std::nullopt;
    UpdateInput update;
    update.seconds = elapsedSeconds;
    update.spaceHeld = input.isSpaceHeld();
    update.move = input.getMove();
    update.rotation = input.getRotation();
    update.aimDelta = input.getAimDelta();
    return update;
}
