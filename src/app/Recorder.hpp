#pragma once

#include "app/ControlSource.hpp"
#include "app/ReplayWriter.hpp"

#include <functional>
#include <memory>
#include <string>

/// What a recorder does beyond writing the updates: for the recordings the menu keeps of its
/// matches.
struct RecorderExtras
{
    /// Write a visit line (app/VisitNote.hpp) after each visit of the source's match.
    bool notesVisits = false;
    /// Opens the recording of the next game when a fresh game replaces the one recorded, or
    /// gives null to record no more; when empty, the recording ends there with a line saying so.
    std::function<std::unique_ptr<ReplayWriter>()> nextRecording;
    /// Says a line about the recording, such as a write that failed; when empty, the line goes
    /// to standard error.
    std::function<void(const std::string& line)> report;
};

/// Passes on the updates of another source and writes each one to a recording as it goes, and
/// each rebuild of the game. A recording replays on the table it began with, so it ends when a
/// fresh game replaces that one. A writer made without a header gets the one the source names
/// (matchToRecord) as soon as it names one, before any line of play.
class Recorder : public ControlSource
{
public:
    /// `writer` must be open.
    Recorder(std::unique_ptr<ControlSource> source, std::unique_ptr<ReplayWriter> writer,
             RecorderExtras extras = {});
    /// Closes the recording, writing the rest of it.
    ~Recorder() override;

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    float dueAfter() const override { return source->dueAfter(); }
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override { return source->takesKeys(); }
    std::optional<std::string> statusLine() const override { return source->statusLine(); }
    std::string textToCopy() const override { return source->textToCopy(); }
    std::vector<MatchNews> takeNews() override { return source->takeNews(); }
    const Match* shownMatch() const override { return source->shownMatch(); }
    std::optional<BotLevel> botLevelOf(Side side) const override
    {
        return source->botLevelOf(side);
    }
    void askForNewGame() override { source->askForNewGame(); }
    bool wantsNewGame() const override { return source->wantsNewGame(); }
    void startNewGame(const GameManager& game) override;
    std::optional<SavedTable> tableToRebuild() const override { return source->tableToRebuild(); }
    void rebuilt(const GameManager& game, const SavedTable& saved) override;
    bool isCatchingUp() const override { return source->isCatchingUp(); }
    bool hasUpdatesInHand() const override { return source->hasUpdatesInHand(); }
    void passEnded() override { source->passEnded(); }
    std::optional<RecordedMatch> matchToRecord() const override { return source->matchToRecord(); }
    bool matchNeverBegan() const override { return source->matchNeverBegan(); }
    std::string whyEnded() const override { return source->whyEnded(); }
    void leaveMatch() override { source->leaveMatch(); }
    bool isLeaving() const override { return source->isLeaving(); }
    const Match* playedMatch() const override { return source->playedMatch(); }
    ReplaySource* replayControls() override { return source->replayControls(); }

    /// Closes the recording, if it is still open, and returns whether all of it reached the
    /// file, and whether the source it wraps finished well. A failure to write the recording is
    /// reported on standard error once, when it happens.
    bool finish() override;

private:
    /// Writes the header the source names, if the writer still waits for one and the source
    /// knows it. Returns whether the writer can take lines of play.
    bool headerWritten();
    /// Closes the recording, if it is still open, and returns whether all of it reached the file.
    bool closeRecording();
    /// Writes the visit line of each visit of the source's match that has ended since the last.
    void noteVisits();
    /// Says `line` as the extras ask.
    void report(const std::string& line) const;

    std::unique_ptr<ControlSource> source;
    std::unique_ptr<ReplayWriter> writer;
    RecorderExtras extras;
    /// Visits of the match whose lines are written, and whether its result is.
    int notedVisits = 0;
    bool notedResult = false;
    /// Whether a recording closed before the one written now lost part of itself.
    bool lostEarlier = false;
};
