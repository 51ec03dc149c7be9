/*
 * Stands between the session and another control source, passing calls on and copying the play to
 * a ReplayWriter. An update is taken from the source, written, then returned even if the write
 * failed, so recording trouble does not stop the game. Play is written only after headerWritten()
 * agrees, because a writer may be open before its header is known.
 */
#include "app/Recorder.hpp"

#include "app/VisitNote.hpp"
#include "common/Printable.hpp"
#include "match/Match.hpp"

#include <algorithm>
#include <iostream>
#include <utility>

Recorder::Recorder(std::unique_ptr<ControlSource> source, std::unique_ptr<ReplayWriter> writer,
                   RecorderExtras extras)
    : source(std::move(source)), writer(std::move(writer)), extras(std::move(extras))
{
}

Recorder::~Recorder()
{
    closeRecording();
}

std::optional<UpdateInput> Recorder::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    std::optional<UpdateInput> update = source->nextUpdate(elapsedSeconds, game);
    // The header goes in as soon as the source knows it, whether or not an update came.
    const bool writing = headerWritten();
    if (update && writing && !writer->write(*update))
        report(writer->error());
    return update;
}

void Recorder::played(const GameManager& game, float seconds)
{
    source->played(game, seconds);
    // The source has handled the update by now, so its match's visit counts are read afterwards.
    if (extras.notesVisits && writer->isOpen() && writer->hasHeader())
        noteVisits();
}

void Recorder::noteVisits()
{
    const Match* const match = source->playedMatch();
    if (match == nullptr)
        return;
    const int ended = match->visitsOf(Side::First) + match->visitsOf(Side::Second);
    const bool over = match->isOver();
    // Either a changed visit total or a changed result calls for a line.
    if (ended == notedVisits && over == notedResult)
        return;
    notedVisits = ended;
    notedResult = over;
    VisitNote note;
    // A match that is over with no visit counted is still noted as visit 1.
    note.number = std::max(ended, 1);
    note.score = {match->score(Side::First), match->score(Side::Second)};
    if (over)
        note.result = match->rules().resultText(*match);
    if (!writer->writeNote(formatVisitLine(note)))
        report(writer->error());
}

void Recorder::report(const std::string& line) const
{
    if (extras.report)
        extras.report(line);
    else
        std::cerr << line << std::endl;
}

void Recorder::startNewGame(const GameManager& game)
{
    if (writer->isOpen())
    {
        // Remembered here because the writer may be replaced below, and finish() would then see
        // only the newer file's outcome.
        if (!closeRecording())
            lostEarlier = true;
        if (!extras.nextRecording)
            std::cerr << "velmora: the recording " << printable(writer->path())
                      << " ends here, with the game it began on" << std::endl;
    }
    // The next game has a recording of its own, when one is kept.
    if (extras.nextRecording)
    {
        if (std::unique_ptr<ReplayWriter> next = extras.nextRecording())
            writer = std::move(next);
        // Left at 12 from the last match, the count would differ at once from a new match's 0 and
        // bring a visit line before anything was played.
        notedVisits = 0;
        notedResult = false;
    }
    source->startNewGame(game);
}

void Recorder::rebuilt(const GameManager& game, const SavedTable& saved)
{
    // A rebuild that comes before the header is known still reaches the source, but is not
    // written.
    if (headerWritten() && !writer->writeRebuild(saved))
        report(writer->error());
    source->rebuilt(game, saved);
}

bool Recorder::finish()
{
    // The close stands first in the test so that an earlier loss cannot skip it, and the source is
    // finished in a statement of its own so that a failed recording cannot skip that.
    const bool recorded = closeRecording() && !lostEarlier;
    const bool finished = source->finish();
    return recorded && finished;
}

bool Recorder::headerWritten()
{
    if (!writer->isOpen())
        return false;
    if (writer->hasHeader())
        return true;
    const std::optional<RecordedMatch> match = source->matchToRecord();
    if (!match)
        return false;
    if (!writer->writeHeader(replayHeader(match)))
    {
        report(writer->error());
        return false;
    }
    return true;
}

bool Recorder::closeRecording()
{
    // finish() and the destructor both come here; the later call only asks for the outcome and
    // reports nothing again.
    if (!writer->isOpen())
        return writer->close();
    // A network match that never began leaves nothing to replay.
    if (!writer->hasHeader())
        std::cerr << "velmora: nothing was recorded into " << printable(writer->path())
                  << ": no match began" << std::endl;
    const bool complete = writer->close();
    if (!complete)
        report(writer->error());
    return complete;
}
