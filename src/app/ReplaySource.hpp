#pragma once

#include "app/ControlSource.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A recording played back at its own pace: each recorded update is due once its recorded
/// length has passed since the last one, and it is given that length; each recorded rebuild is
/// offered as the table to rebuild at its place among them. When the recording ends, the source
/// it was given takes over. That source hears of every update played and every rebuild, the
/// recording's too, and says whether the keys act and what the status line shows all along.
///
/// The player may pause it, play it at 2, 4 or 8 times its pace, or skip to the next visit (the
/// next shot without a match). Every recorded update is still played whole and in order, with
/// its recorded length: only the waits between them change, so it prints and ends as at its own
/// pace. Until the player does any of that, it plays exactly as it always has.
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
    /// The source after the recording's line, with the replay's pace once the player has
    /// changed it.
    std::optional<std::string> statusLine() const override;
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
    const Match* playedMatch() const override { return then->playedMatch(); }
    ReplaySource* replayControls() override { return isFinished() ? nullptr : this; }
    /// While it skips to the next visit, every update is due at once.
    bool isCatchingUp() const override;
    /// Once the player has changed its pace, several recorded updates may be due in one pass.
    bool hasUpdatesInHand() const override;
    void passEnded() override { then->passEnded(); }
    bool finish() override { return then->finish(); }

    /// Whether every recorded update has been played and every recorded rebuild made.
    bool isFinished() const { return given == recorded.size() && rebuildsMade == rebuilds.size(); }

    /// Space: holds the replay where it is, or plays on.
    void togglePause();
    /// `+` and `-`: the next pace up or down of 1, 2, 4 and 8 times the recorded one.
    void faster();
    void slower();
    /// N: plays on at once up to the start of the next visit of the match (without a match, up
    /// to the next shot), or to the recording's end.
    void skipToNextVisit();
    bool isPaused() const { return paused; }
    /// How many times the recorded pace it plays at.
    int speed() const;

private:
    /// Whether a recorded rebuild comes before the next recorded update.
    bool isRebuildNext() const;
    /// The next recorded update, its wait begun afresh for the one after.
    UpdateInput give();
    /// Before a change of pace: the time waited so far counts at the pace it was waited at.
    void settle();

    std::vector<UpdateInput> recorded;
    std::vector<RecordedRebuild> rebuilds;
    /// How many recorded updates have been given.
    std::size_t given = 0;
    /// How many recorded rebuilds have been made.
    std::size_t rebuildsMade = 0;
    std::unique_ptr<ControlSource> then;

    /// Whether the player has changed the pace: the waits are then counted as below.
    bool controlled = false;
    bool paused = false;
    /// Into kSpeeds.
    std::size_t pace = 0;
    /// Recorded seconds played ahead of the next update: what was left over when the last one
    /// was given, and what passed at an earlier pace since.
    float credit = 0.0f;
    /// The seconds since the last update from which the present pace counts, and the seconds
    /// since the last update when the source was last asked.
    float base = 0.0f;
    float lastAsked = 0.0f;
    /// Skipping to the next visit, from the visit (or shot) it was asked in, once known.
    bool skipping = false;
    std::optional<int> skipFrom;
};
