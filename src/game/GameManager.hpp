#pragma once

#include "debug/SFMLDebugDraw.hpp"
#include "game/Ray.hpp"
#include "objects/Block.hpp"
#include "objects/BodyUserData.hpp"
#include "objects/ContactListener.hpp"
#include "objects/DynamicPolygon.hpp"
#include "objects/ImpactListener.hpp"
#include "objects/Sensor.hpp"
#include "objects/Slider.hpp"
#include "objects/SoundSink.hpp"
#include "objects/Spinner.hpp"
#include "objects/Trapdoor.hpp"
#include "objects/WhiteBall.hpp"

#include <SFML/Graphics/Drawable.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <box2d/b2_math.h>

#include <memory>
#include <string>
#include <vector>

class b2World;

/// The one object that holds the game: the physics world, the assets, every scene object, the
/// aim line, the charge bar, the texts and the debug overlay. Objects refer to each other by
/// address, so a game manager is never copied or moved.
class GameManager : public sf::Drawable
{
public:
    /// Loads the font and the sprite sheet from `dataDirectory` (ending with a slash; the
    /// working directory's "assets/" by default) and builds the table. A missing asset is
    /// reported on standard output and the game carries on without it.
    explicit GameManager(const std::string& dataDirectory = "assets/");
    /// Deletes the world (every body and joint) before any member.
    ~GameManager() override;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    /// Charges the shot while Space is held and the cue ball rests, and fires it on release.
    void chargeShot(bool spaceHeld);
    /// Drives the cube (m/s, rad/s) and turns the aim (radians), once per update.
    void applyControls(b2Vec2 move, float rotation, float aimDelta);
    /// Advances the game by one world step of `dt` seconds, never clamped. A length that is not
    /// finite, or so short that its inverse overflows, makes no world step.
    void update(float dt);
    /// Reports the table's sounds to `sink` from now on (non-owning; null stops the reports).
    /// The contact listener goes on doing exactly what it does: the impact listener is chained
    /// in front of it and only reads the bodies.
    void attachSound(SoundSink* sink);

    sf::View view;
    /// The world area shown in the window, metres.
    sf::Vector2f viewSize{9.0f, 6.75f};
    /// Owned; deleted first by the destructor.
    b2World* world = nullptr;
    int solverIterations = 7;
    b2Vec2 gravity{0.0f, 0.0f};
    sf::Texture spriteSheet;
    std::vector<Block> blocks;
    std::vector<DynamicPolygon> balls;
    /// Non-owning pointers to the two spinners.
    std::vector<PhysicalObject*> spinners;
    /// Non-owning pointers to the two trapdoors.
    std::vector<PhysicalObject*> trapdoors;
    /// Non-owning: everything updated and drawn through the PhysicalObject interface, in order.
    std::vector<PhysicalObject*> physicalObjects;
    sf::Color maskColour{127, 127, 127, 255};
    std::vector<sf::RectangleShape> masks;
    Ray aimRay;
    sf::RectangleShape table;
    sf::RectangleShape chargeBarBackground;
    sf::RectangleShape chargeBar;
    DynamicPolygon cube;
    WhiteBall whiteBall;
    Slider slider;
    Spinner spinner1;
    Spinner spinner2;
    Trapdoor trapdoor1;
    Trapdoor trapdoor2;
    Sensor trapdoorSensor;
    Sensor spinnerSensor;
    Sensor pocketTopLeft;
    Sensor pocketTopRight;
    Sensor pocketBottomLeft;
    Sensor pocketBottomRight;
    ContactListener contactListener;
    /// Registered with the world instead of contactListener, which it calls, while a sound sink
    /// is attached.
    ImpactListener impactListener;
    /// Non-owning; null when nothing listens to the table.
    SoundSink* sound = nullptr;
    bool debugDrawEnabled = false;
    SFMLDebugDraw debugDraw;
    sf::Font font;
    sf::Text scoreText;
    sf::Text helpText;
    int pocketedCount = 0;
    float charge = 0.0f;
    /// The records that lead from bodies back to their objects; released after the world.
    std::vector<std::unique_ptr<BodyUserData>> userData;
    /// The pocketed count the score text was last written with; -1 until the first update.
    int shownPocketedCount = -1;
    /// Times a ball in play, the cue ball or the cube ended a world step outside the playing
    /// area and was put back at its start. Play never reads it; tools report it.
    long long strayReturns = 0;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    void setupText(sf::Text& text, float x, float y, float scale);
    /// Builds the whole table; called once, last, by the constructor.
    void createGameWorld();
    void buildMechanisms();
    void buildWhiteBallAndTriggers();
    void buildTriggers();
    void buildPockets();
    void buildCubeWallsAndPictures();
    void buildBalls();
    /// Asks every ball in play, the cue ball and the cube that lies outside the playing area
    /// for a respawn, which its own update carries out later in the same update.
    void sendStraysBack();
    /// Gives `object`'s body its user-data record; only once the object sits at its final address.
    template <class Object> void recordUserData(Object& object)
    {
        userData.push_back(attachUserData(object));
    }

    /// The font file in the data folder; the balls and the cube load it for themselves too.
    std::string fontFile;
};
