#pragma once

#include "app/ControlSource.hpp"

#include <memory>
#include <vector>

/// A recording played back at its own pace: each recorded update is due once its recorded
/// length has passed since the last one, and it is given that length. When the recording ends,
/// the source it was given takes over.
class ReplaySource : public ControlSource
{
public:
    ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then);

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    bool takesKeys() const override { return then->takesKeys(); }

    /// Whether every recorded update has been played.
    bool isFinished() const { return played == recorded.size(); }

private:
    std::vector<UpdateInput> recorded;
    std::size_t played = 0;
    std::unique_ptr<ControlSource> then;
};
