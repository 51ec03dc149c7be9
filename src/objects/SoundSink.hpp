#pragma once

/// The sounds the table makes. Each names what is heard, whatever the pair of bodies. The kinds
/// count from 0 without gaps; a new kind goes last and takes Mechanism's place in kSoundKindCount.
enum class SoundKind
{
    /// The cue striking the cue ball.
    CueStrike,
    /// A ball striking a ball.
    BallClick,
    /// A ball or the cube striking a wall.
    Cushion,
    /// A ball or the cue ball dropping into a pocket.
    BallDrop,
    /// The wooden cube striking a ball or a wall.
    CubeKnock,
    /// The cube dropping into a pocket.
    CubeDrop,
    /// A ball or the cube striking a slider bar, a spinner arm or a trapdoor flap.
    Mechanism,
};

/// The number of sound kinds, for tables indexed by them: one more than the last kind's value.
constexpr int kSoundKindCount = static_cast<int>(SoundKind::Mechanism) + 1;

/// The world x of the right side wall's middle line, metres; the left wall's is its negative. The
/// table is laid out around it (game/TableLayout.hpp), and a sound reported at or beyond either
/// line pans fully to that side.
constexpr float kSideWallX = 4.0f;

/// Where the game reports what should be heard. The game holds it by a non-owning pointer and
/// knows nothing of how, or whether, it is played.
class SoundSink
{
public:
    virtual ~SoundSink() = default;

    /// Plays `kind` at `volume` (above 0, at most 1), panned by `x`, the world x of the impact in
    /// metres (fully to one side at kSideWallX or beyond). Called from inside the world step and
    /// from the shot: it must return at once.
    virtual void play(SoundKind kind, float volume, float x) = 0;
};
