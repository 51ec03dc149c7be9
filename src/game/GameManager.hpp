#pragma once

#include "debug/SFMLDebugDraw.hpp"
#include "game/Ray.hpp"
#include "game/UpdateInput.hpp"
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
    /// Plays one update as main does: chargeShot, applyControls, then update with its length.
    void play(const UpdateInput& input)
    {
        chargeShot(input.spaceHeld);
        applyControls(input.move, input.rotation, input.aimDelta);
        update(input.seconds);
    }
    /// Reports the table's sounds to `sink` from now on (non-owning; null stops the reports).
    /// The contact listener goes on doing exactly what it does: the impact listener is chained
    /// in front of it and only reads the bodies.
    void attachSound(SoundSink* sink);

    /// Shows `line` in the grey band under the table, between the help and the score, drawn
    /// after the other texts; an empty line shows nothing, as in a game that never sets one.
    void setStatusLine(const std::string& line);

    /// Shots fired so far: releases of Space that sent the resting cue ball off.
    int shotsFired() const { return static_cast<int>(shots.size()); }
    /// Whether every numbered ball in play, the cue ball and the cube move slower than the cue
    /// ball's rest speed. The mechanisms never rest and are not counted.
    bool isTableAtRest() const;
    /// Whether every numbered ball in play and the cue ball move slower than kStillSpeed. A ball
    /// at the rest speed still rolls some 20 cm, a still one under 1 cm, so a shot worked out
    /// from where the balls stand finds them there. The cube is not counted: its driver knows.
    bool areBallsStill() const;
    /// Whether every numbered ball has been pocketed: the table is clear.
    bool allPocketed() const;
    /// Numbered balls pocketed from shot `shot` on (1 for the first shot): in the update that
    /// fired it and every update after.
    int pocketedSinceShot(int shot) const;
    /// Whether the cue ball has gone into a pocket from shot `shot` on.
    bool cueBallPocketedSinceShot(int shot) const;

    /// Below this speed (m/s) a ball counts as still (areBallsStill).
    static constexpr float kStillSpeed = 0.005f;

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
    /// The line set by setStatusLine; empty unless one is set.
    sf::Text statusText;
    int pocketedCount = 0;
    float charge = 0.0f;
    /// The records that lead from bodies back to their objects; released after the world.
    std::vector<std::unique_ptr<BodyUserData>> userData;
    /// The pocketed count the score text was last written with; -1 until the first update.
    int shownPocketedCount = -1;
    /// Times a ball in play, the cue ball or the cube ended a world step past a wall's middle
    /// and was put back on the table. Play never reads it; tools report it.
    long long strayReturns = 0;
    /// Times the cue ball went into a pocket.
    int cueBallPocketings = 0;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    /// The game's counts as a shot was fired, before its world step.
    struct Shot
    {
        int pocketedBefore = 0;
        int cueBallPocketingsBefore = 0;
    };

    void setupText(sf::Text& text, float x, float y, float scale);
    /// Builds the whole table; called once, last, by the constructor.
    void createGameWorld();
    void buildMechanisms();
    void buildWhiteBallAndTriggers();
    void buildTriggers();
    void buildPockets();
    void buildCubeWallsAndPictures();
    void buildBalls();
    /// Puts back on the table every ball in play, the cue ball and the cube whose centre has
    /// passed a wall's middle: a numbered ball at once, at its rack spot or, when that is taken,
    /// at the nearest free point of the table's long centre line; the cue ball and the cube by a
    /// respawn at their start, which their own update carries out later in the same update.
    void sendStraysBack();
    /// Where the numbered ball `ball` goes back onto the table.
    b2Vec2 putBackSpot(const DynamicPolygon& ball) const;
    /// Gives `object`'s body its user-data record; only once the object sits at its final address.
    template <class Object> void recordUserData(Object& object)
    {
        userData.push_back(attachUserData(object));
    }

    /// The font file in the data folder; the balls and the cube load it for themselves too.
    std::string fontFile;
    /// Every shot fired, in order.
    std::vector<Shot> shots;
    /// What statusText shows.
    std::string statusLine;
};
