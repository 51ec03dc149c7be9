#pragma once

#include "app/ControlSource.hpp"

class InputState;

/// The player's keys at main's pace: an update is due once more than 1/60 s has passed, and it
/// is given the whole time that passed.
class KeyboardSource : public ControlSource
{
public:
    /// `input` is main's held-key state; it must outlive the source.
    explicit KeyboardSource(const InputState& input);

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;

private:
    const InputState& input;
};
