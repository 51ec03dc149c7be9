#pragma once

#include "objects/ContactListener.hpp"
#include "objects/SoundSink.hpp"

#include <box2d/b2_world_callbacks.h>

/// Chained in front of the game's ContactListener: passes every report on to it unchanged, then
/// tells a sound sink about impacts. An impact is a new contact point whose bodies approach
/// faster than a small speed, or a ball, the cue ball or the cube reaching a pocket. Called from
/// inside the world step; reads bodies and never changes them.
class ImpactListener : public b2ContactListener
{
public:
    /// Speeds of approach (m/s) below this make no sound, so resting and sliding contacts are
    /// silent.
    static constexpr float kQuietSpeed = 0.1f;
    /// Speeds of approach (m/s) at and above this play at full volume.
    static constexpr float kLoudSpeed = 8.0f;

    ImpactListener() = default;
    /// Both are non-owning and must outlive the world's use of this listener.
    ImpactListener(ContactListener* game, SoundSink* sink) : game(game), sink(sink) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    /// The volume of an impact at `speed` m/s: 0 below kQuietSpeed, then growing with the square
    /// root of the speed above kQuietSpeed, up to 1 at kLoudSpeed.
    static float impactVolume(float speed);

private:
    void reportPocket(b2Contact* contact);

    ContactListener* game = nullptr;
    SoundSink* sink = nullptr;
};
