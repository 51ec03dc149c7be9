#pragma once

#include "app/ControlSource.hpp"

#include <memory>
#include <vector>

/// A recording played back at its own pace: each recorded update is due once its recorded
/// length has passed since the last one, and it is given that length. When the recording ends,
/// the source it was given takes over. That source hears of every update played, the recording's
/// too, and says whether the keys act and what the status line shows all along.
class ReplaySource : public ControlSource
{
public:
    ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then);

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    /// The recorded length of the next update, then what the source after the recording says.
    float dueAfter() const override;
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override { return then->takesKeys(); }
    std::optional<std::string> statusLine() const override { return then->statusLine(); }
    void askForNewGame() override { then->askForNewGame(); }
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    std::optional<SavedTable> tableToRebuild() const override;
    void rebuilt(const GameManager& game, const SavedTable& saved) override;
    bool isCatchingUp() const override { return isFinished() && then->isCatchingUp(); }
    bool finish() override { return then->finish(); }

    /// Whether every recorded update has been played.
    bool isFinished() const { return given == recorded.size(); }

private:
    std::vector<UpdateInput> recorded;
    /// How many recorded updates have been given.
    std::size_t given = 0;
    std::unique_ptr<ControlSource> then;
};
