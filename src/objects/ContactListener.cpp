#include "objects/ContactListener.hpp"

#include "objects/BodyUserData.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/Sensor.hpp"

#include <box2d/b2_contact.h>

#include <iostream>

void ContactListener::BeginContact(b2Contact* contact)
{
    processContact(contact, sf::Color::Green, true);
}

void ContactListener::EndContact(b2Contact* contact)
{
    processContact(contact, sf::Color::White, false);
}

void ContactListener::processContact(b2Contact* contact, sf::Color colour, bool begin)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    const BodyUserData* recordA = userDataOf(fixtureA->GetBody());
    if (recordA == nullptr)
        return;
    const BodyUserData* recordB = userDataOf(fixtureB->GetBody());
    if (recordB == nullptr)
        return;

    if (fixtureA->IsSensor() || fixtureB->IsSensor())
    {
        // Sensors are static and never meet each other, so the other side is always a moving
        // ball, cue ball or cube: a DynamicPolygon (WhiteBall derives from it singly).
        const bool sensorIsA = fixtureA->IsSensor();
        auto* sensor = static_cast<Sensor*>(sensorIsA ? recordA->object : recordB->object);
        auto* visitor = static_cast<DynamicPolygon*>(sensorIsA ? recordB->object : recordA->object);
        if (!sensor->isPocket)
        {
            std::cout << "Normal, non-pocket sensor handling" << std::endl;
            sensor->handleContact(begin);
        }
        else
        {
            std::cout << "pocket sensor handling, pocketed " << visitor->number << std::endl;
            visitor->enterPocket();
        }
        return;
    }

    // Every recorded object is an SFML shape first, at the object's own address.
    auto* shapeA = static_cast<sf::Shape*>(recordA->object);
    shapeA->setFillColor(begin ? colour : sf::Color::White);
}
