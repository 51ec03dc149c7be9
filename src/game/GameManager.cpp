/*
 * Sets up the game's world, camera and assets, routes contact events, and paints each frame. The
 * constructor makes the physics world first, then loads the assets, and builds the table last.
 * Drawing runs from back to front, so the order of the calls decides what covers what.
 */
#include "game/GameManager.hpp"

#include "game/TableLayout.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_world.h>

#include <iostream>

GameManager::GameManager(const std::string& dataDirectory)
{
    std::cout << "Starting to create game manager" << std::endl;

    camera.setCenter(0.0f, 0.0f);
    camera.setSize(layout::kViewSize);

    // No gravity: the table is seen from above.
    physics = new b2World(b2Vec2(0.0f, 0.0f));
    debugDraw.setWorld(physics);

    std::cout << "Fonts" << std::endl;
    fontFile = dataDirectory + "cour.ttf";
    if (!overlayTexts.loadFont(fontFile))
        std::cout << "Unable to load font" << std::endl;
    if (!sheet.loadFromFile(dataDirectory + "spritesheet.png"))
        std::cout << "Unable to load textures" << std::endl;
    std::cout << "Fonts complete. Texts:" << std::endl;

    overlayTexts.placeTexts();
    std::cout << "Texts complete. start game world creation" << std::endl;

    createGameWorld();
}

GameManager::~GameManager()
{
    // Bodies and joints go with the world; the objects only point at them.
    if (physics != nullptr)
    {
        // This body runs before the members are destroyed, so from here on their pointers to
        // bodies dangle and their destructors must not follow them.
        delete physics;
        physics = nullptr;
    }
}

sf::Vector2f GameManager::viewSize() const
{
    return layout::kViewSize;
}

void GameManager::attachSound(SoundSink* sink)
{
    sound = sink;
    if (sink == nullptr)
    {
        physics->SetContactListener(&contactListener);
        return;
    }
    // The world keeps only the listener's address, so attaching another sink replaces this member
    // in place.
    impactListener = ImpactListener(&contactListener, sink);
    physics->SetContactListener(&impactListener);
}

void GameManager::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    target.setView(camera);
    target.draw(tablePicture, sf::RenderStates::Default);
    // Called directly, so the caller's states reach these objects, while the picture, masks and
    // walls use the defaults.
    for (const PhysicalObject* object : updateList)
        object->draw(target, states);
    // Painted after the objects to hide what sticks out past the walls' middle lines, and before
    // the walls so that they stay whole.
    for (const sf::RectangleShape& mask : greyMasks)
        target.draw(mask, sf::RenderStates::Default);
    for (const Block& wall : walls)
        target.draw(wall, sf::RenderStates::Default);
    for (const DynamicPolygon& ball : rack)
    {
        if (!ball.pocketed)
            ball.draw(target, states);
    }
    if (cueBall.isAtRest() && aimLineShown)
        target.draw(aimLine, sf::RenderStates::Default);
    target.draw(overlayTexts, sf::RenderStates::Default);
    if (debugDrawEnabled)
        target.draw(debugDraw, sf::RenderStates::Default);
}
