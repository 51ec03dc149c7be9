#pragma once

#include "app/ControlSource.hpp"

#include <memory>
#include <vector>

/// A recording played back at its own pace: each recorded update is due once its recorded
/// length has passed since the last one, and it is given that length; each recorded rebuild is
/// offered as the table to rebuild at its place among them. When the recording ends, the source
/// it was given takes over. That source hears of every update played and every rebuild, the
/// recording's too, and says whether the keys act and what the status line shows all along.
class ReplaySource : public ControlSource
{
public:
    /// Plays `recorded`, with `rebuilds` (in the order of their places) among the updates, then
    /// hands over to `then`.
    ReplaySource(std::vector<UpdateInput> recorded, std::unique_ptr<ControlSource> then,
                 std::vector<RecordedRebuild> rebuilds = {});

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    /// The recorded length of the next update, then what the source after the recording says.
    float dueAfter() const override;
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override { return then->takesKeys(); }
    std::optional<std::string> statusLine() const override { return then->statusLine(); }
    std::string textToCopy() const override { return then->textToCopy(); }
    std::vector<MatchNews> takeNews() override { return then->takeNews(); }
    const Match* shownMatch() const override { return then->shownMatch(); }
    std::optional<BotLevel> botLevelOf(Side side) const override { return then->botLevelOf(side); }
    void askForNewGame() override { then->askForNewGame(); }
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    /// The recorded table when a recorded rebuild is next, then what the source after the
    /// recording says.
    std::optional<SavedTable> tableToRebuild() const override;
    /// Moves past the recorded rebuild that was next, if one was, and tells the source after
    /// the recording.
    void rebuilt(const GameManager& game, const SavedTable& saved) override;
    std::optional<RecordedMatch> matchToRecord() const override { return then->matchToRecord(); }
    bool matchNeverBegan() const override { return then->matchNeverBegan(); }
    std::string whyEnded() const override { return then->whyEnded(); }
    void leaveMatch() override { then->leaveMatch(); }
    bool isLeaving() const override { return then->isLeaving(); }
    bool isCatchingUp() const override { return isFinished() && then->isCatchingUp(); }
    bool hasUpdatesInHand() const override { return isFinished() && then->hasUpdatesInHand(); }
    void passEnded() override { then->passEnded(); }
    bool finish() override { return then->finish(); }

    /// Whether every recorded update has been played and every recorded rebuild made.
    bool isFinished() const { return given == recorded.size() && rebuildsMade == rebuilds.size(); }

private:
    /// Whether a recorded rebuild comes before the next recorded update.
    bool isRebuildNext() const;

    std::vector<UpdateInput> recorded;
    std::vector<RecordedRebuild> rebuilds;
    /// How many recorded updates have been given.
    std::size_t given = 0;
    /// How many recorded rebuilds have been made.
    std::size_t rebuildsMade = 0;
    std::unique_ptr<ControlSource> then;
};
