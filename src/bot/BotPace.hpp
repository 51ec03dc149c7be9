#pragma once

#include "bot/TypicalUpdateLength.hpp"
#include "game/UpdateInput.hpp"

#include <optional>

class Bot;
class GameManager;

/// Bots played at main's pace. Main's updates have no fixed length, so a bot predicts with the
/// typical length of the recent ones, whoever played them, and each of its controls is given the
/// length of the update that is due. The demo and a match each keep one for all their bots.
class BotPace
{
public:
    /// Keeps `seconds`, the length of an update that is due now, among the recent lengths. Called
    /// once for every update due, before play() and also when no bot plays it.
    void note(float seconds);
    /// The update of `seconds` that `bot` plays on `game`, predicting with the typical length
    /// noted; nothing when the bot has no controls to give (it has finished, or its visit is over).
    std::optional<UpdateInput> play(Bot& bot, float seconds, const GameManager& game) const;

private:
    TypicalUpdateLength lengths;
    /// The median of the recent lengths, seconds.
    float typical = 0.0f;
};
