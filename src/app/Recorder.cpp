#include "app/Recorder.hpp"

#include "common/Printable.hpp"

#include <iostream>
#include <utility>

Recorder::Recorder(std::unique_ptr<ControlSource> source, std::unique_ptr<ReplayWriter> writer)
    : source(std::move(source)), writer(std::move(writer))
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
        std::cerr << writer->error() << std::endl;
    return update;
}

void Recorder::played(const GameManager& game, float seconds)
{
    source->played(game, seconds);
}

void Recorder::startNewGame(const GameManager& game)
{
    if (writer->isOpen())
    {
        closeRecording();
        std::cerr << "velmora: the recording " << printable(writer->path())
                  << " ends here, with the game it began on" << std::endl;
    }
    source->startNewGame(game);
}

void Recorder::rebuilt(const GameManager& game, const SavedTable& saved)
{
    if (headerWritten() && !writer->writeRebuild(saved))
        std::cerr << writer->error() << std::endl;
    source->rebuilt(game, saved);
}

bool Recorder::finish()
{
    const bool recorded = closeRecording();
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
        std::cerr << writer->error() << std::endl;
        return false;
    }
    return true;
}

bool Recorder::closeRecording()
{
    if (!writer->isOpen())
        return writer->close();
    // A network match that never began leaves nothing to replay.
    if (!writer->hasHeader())
        std::cerr << "velmora: nothing was recorded into " << printable(writer->path())
                  << ": no match began" << std::endl;
    const bool complete = writer->close();
    if (!complete)
        std::cerr << writer->error() << std::endl;
    return complete;
}
