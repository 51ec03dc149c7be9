#pragma once

#include <SFML/Graphics/Color.hpp>
#include <box2d/b2_world_callbacks.h>

/// Turns the engine's contact reports into game events: triggers switch their mechanisms,
/// pockets take balls out of play or respawn the cue ball and the cube, and touched shapes are
/// tinted while the contact lasts. Called from inside the world step; never moves a body.
class ContactListener : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    /// Acts on one report; contacts with a body that carries no user data are ignored.
    void processContact(b2Contact* contact, sf::Color colour, bool begin);
};
