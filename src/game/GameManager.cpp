#include "game/GameManager.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <box2d/b2_world.h>

#include <iostream>

namespace
{
/// Glyphs are rasterised at this size in pixels and scaled down into metres.
constexpr unsigned int kCharacterSize = 25;
/// Metres per text pixel before a text's own scale factor: a 25-pixel glyph stands 0.25 m tall.
constexpr float kTextScale = 0.01f;
/// The status line: in the free part of the grey band, below the help and above the score,
/// white to stand apart from the black texts.
const sf::Vector2f kStatusPosition(-4.4f, 2.3f);
constexpr float kStatusScale = 0.8f;
const sf::Color kStatusColour(255, 255, 255, 255);

const char* const kHelp = "WASD to move cube, Q/E to rotate cube \n"
                          "Left/Right Arrow Keys to aim ball \n"
                          "Hold space to charge shot, release to fire";
} // namespace

GameManager::GameManager(const std::string& dataDirectory)
{
    std::cout << "Starting to create game manager" << std::endl;

    view.setCenter(0.0f, 0.0f);
    view.setSize(viewSize);

    world = new b2World(gravity);
    debugDraw.setWorld(world);

    std::cout << "Fonts" << std::endl;
    fontFile = dataDirectory + "cour.ttf";
    if (!font.loadFromFile(fontFile))
        std::cout << "Unable to load font" << std::endl;
    if (!spriteSheet.loadFromFile(dataDirectory + "spritesheet.png"))
        std::cout << "Unable to load textures" << std::endl;
    std::cout << "Fonts complete. Texts:" << std::endl;

    setupText(scoreText, 0.1f - viewSize.x / 2.0f, viewSize.y / 2.0f - 0.3f, 1.0f);
    setupText(helpText, 0.1f - viewSize.x / 2.0f, viewSize.y / 2.0f - 2.25f, 0.75f);
    helpText.setString(kHelp);
    setupText(statusText, kStatusPosition.x, kStatusPosition.y, kStatusScale);
    statusText.setFillColor(kStatusColour);
    std::cout << "Texts complete. start game world creation" << std::endl;

    createGameWorld();
}

GameManager::~GameManager()
{
    // Bodies and joints go with the world; the objects only point at them.
    if (world != nullptr)
    {
        delete world;
        world = nullptr;
    }
}

void GameManager::attachSound(SoundSink* sink)
{
    sound = sink;
    if (sink == nullptr)
    {
        world->SetContactListener(&contactListener);
        return;
    }
    impactListener = ImpactListener(&contactListener, sink);
    world->SetContactListener(&impactListener);
}

void GameManager::setStatusLine(const std::string& line)
{
    // Called on every frame of a match: the text is rebuilt only when the line changes.
    if (line == statusLine)
        return;
    statusLine = line;
    statusText.setString(line);
}

void GameManager::setupText(sf::Text& text, float x, float y, float scale)
{
    text.setFont(font);
    text.setCharacterSize(kCharacterSize);
    text.setPosition(x, y);
    text.setOrigin(0.0f, 0.0f);
    text.setScale(scale * kTextScale, scale * kTextScale);
    text.setFillColor(sf::Color::Black);
}

void GameManager::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    target.setView(view);
    target.draw(table, sf::RenderStates::Default);
    for (const PhysicalObject* object : physicalObjects)
        object->draw(target, states);
    for (const sf::RectangleShape& mask : masks)
        target.draw(mask, sf::RenderStates::Default);
    for (const Block& block : blocks)
        target.draw(block, sf::RenderStates::Default);
    for (const DynamicPolygon& ball : balls)
    {
        if (!ball.pocketed)
            ball.draw(target, states);
    }
    if (whiteBall.isAtRest())
        target.draw(aimRay, sf::RenderStates::Default);
    target.draw(chargeBarBackground, sf::RenderStates::Default);
    target.draw(chargeBar, sf::RenderStates::Default);
    target.draw(scoreText, sf::RenderStates::Default);
    target.draw(helpText, sf::RenderStates::Default);
    if (!statusLine.empty())
        target.draw(statusText, sf::RenderStates::Default);
    if (debugDrawEnabled)
        target.draw(debugDraw, sf::RenderStates::Default);
}
