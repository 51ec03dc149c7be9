#pragma once

/// The sounds the table makes. Each names what is heard, whatever the pair of bodies.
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

/// The number of sound kinds, for tables indexed by them.
constexpr int kSoundKindCount = 7;

/// Where the game reports what should be heard. The game holds it by a non-owning pointer and
/// knows nothing of how, or whether, it is played.
class SoundSink
{
public:
    virtual ~SoundSink() = default;

    /// Plays `kind` at `volume` (above 0, at most 1), panned by `x`, the world x of the impact in
    /// metres. Called from inside the world step and from the shot: it must return at once.
    virtual void play(SoundKind kind, float volume, float x) = 0;
};
