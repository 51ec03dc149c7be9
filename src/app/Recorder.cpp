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
    finish();
}

std::optional<UpdateInput> Recorder::nextUpdate(float elapsedSeconds, const GameManager& game)
{
    std::optional<UpdateInput> update = source->nextUpdate(elapsedSeconds, game);
    if (update && writer->isOpen() && !writer->write(*update))
        std::cerr << writer->error() << std::endl;
    return update;
}

bool Recorder::wantsNewGame() const
{
    return source->wantsNewGame();
}

void Recorder::startNewGame(const GameManager& game)
{
    if (writer->isOpen())
    {
        finish();
        std::cerr << "velmora: the recording " << printable(writer->path())
                  << " ends here, with the game it began on" << std::endl;
    }
    source->startNewGame(game);
}

bool Recorder::finish()
{
    if (!writer->isOpen())
        return writer->close();
    const bool complete = writer->close();
    if (!complete)
        std::cerr << writer->error() << std::endl;
    return complete;
}
