#pragma once

#include "objects/SoundSink.hpp"

#include <vector>

/// Stands in for the speakers: keeps every sound it is asked to play, in order.
class RecordingSink : public SoundSink
{
public:
    struct Played
    {
        SoundKind kind;
        float volume;
        float x;
    };

    void play(SoundKind kind, float volume, float x) override
    {
        played.push_back(Played{kind, volume, x});
    }

    std::vector<Played> played;
};
