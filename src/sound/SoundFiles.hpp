#pragma once

#include "objects/SoundSink.hpp"

#include <string>

// Every kind of sound comes in several files: a few strengths of hit, softest first, each in a
// few takes that differ as two real hits do. They are named after their kind and numbered from
// the second on: "ball.wav", "ball-2.wav", ..., the takes of one strength next to each other.

/// Strengths of hit each kind is made at: soft, medium and hard, harder ones brighter.
constexpr int kSoundStrengths = 3;

/// Takes of each strength of `kind`.
int soundTakes(SoundKind kind);

/// Files of `kind`: its strengths times its takes.
int soundFileCount(SoundKind kind);

/// Which of the files of `kind` holds `take` of `strength`, counted from 0.
int soundFileIndex(SoundKind kind, int strength, int take);

/// The name of file `index` of `kind` under "sounds/", as "ball.wav" or "ball-2.wav".
std::string soundFileName(SoundKind kind, int index);
