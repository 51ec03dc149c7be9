#pragma once

#include "debug/SFMLDebugDraw.hpp"
#include "game/BallSet.hpp"
#include "game/Hud.hpp"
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
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>
#include <box2d/b2_math.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class b2World;

/// The one object that holds the game: the physics world, the assets, every scene object, the
/// aim line, the texts and charge bar (its Hud) and the debug overlay. Callers change it through
/// its operations and read its state through accessors; only the balls, the cue ball and the cube
/// can also be reached to set up a table by hand. Objects refer to each other by address, so a
/// game manager is never copied or moved.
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
    void setStatusLine(const std::string& line) { overlayTexts.setStatusLine(line); }

    /// Shots fired so far: releases of Space that sent the resting cue ball off.
    int shotsFired() const { return static_cast<int>(shots.size()); }
    /// Whether every numbered ball in play, the cue ball and the cube move slower than the cue
    /// ball's rest speed. The mechanisms never rest and are not counted.
    bool isTableAtRest() const;
    /// Whether every numbered ball in play and the cue ball move slower than kStillSpeed. A ball
    /// at the rest speed still rolls some 20 cm, a still one under 1 cm, so a shot worked out
    /// from where the balls stand finds them there. The cube is not counted: its driver knows.
    bool areBallsStill() const;
    /// Whether every numbered ball in play, the cue ball and the cube move slower than
    /// kStillSpeed: the table has as good as stopped.
    bool isTableStill() const;
    /// Whether every numbered ball has been pocketed: the table is clear.
    bool allPocketed() const;
    /// Numbered balls pocketed from shot `shot` on (1 for the first shot): in the update that
    /// fired it and every update after.
    int pocketedSinceShot(int shot) const;
    /// Whether the cue ball has gone into a pocket from shot `shot` on.
    bool cueBallPocketedSinceShot(int shot) const;
    /// The numbered balls pocketed from shot `shot` on.
    BallSet ballsPocketedSinceShot(int shot) const;
    /// The numbered ball the cue ball touched first from shot `shot` on: one ball, or several
    /// when it met them in the same world step; empty until it touches one. A ball the cue ball
    /// rested against and was shot away from is not touched until the two have parted.
    BallSet firstContactSinceShot(int shot) const;
    /// The numbered balls out of play, in pockets.
    BallSet pocketedBalls() const;

    /// Below this speed (m/s) a ball counts as still (areBallsStill, isTableStill).
    static constexpr float kStillSpeed = 0.005f;
    /// Velocity and position iterations of every world step.
    static constexpr int kSolverIterations = 7;

    /// Numbered balls out of play, counted at the end of each update.
    int pocketedCount() const { return pocketed; }
    /// The shot's charge, 0 to 1: it grows while Space is held and goes back to 0 on release.
    float charge() const { return shotCharge; }
    /// Times a ball in play, the cue ball or the cube ended a world step past a wall's middle
    /// and was put back on the table. Play never reads it; tools report it.
    long long strayReturns() const { return strays; }
    /// Times the cue ball went into a pocket.
    int cueBallPocketings() const { return cueBallDrops; }

    /// The view the game draws itself through: the world area of viewSize() around the origin.
    const sf::View& view() const { return camera; }
    /// Shows the game in `viewport` of the render target, in fractions of its size, as
    /// sf::View::setViewport does; the whole target by default.
    void setViewport(const sf::FloatRect& viewport) { camera.setViewport(viewport); }
    /// The world area shown in the window, metres.
    sf::Vector2f viewSize() const;
    /// The window the game opens, pixels: its view's 4:3 at 1200 x 900.
    static constexpr unsigned int kWindowWidth = 1200;
    static constexpr unsigned int kWindowHeight = 900;
    /// The physics world; owned, and deleted first by the destructor.
    b2World* world() const { return physics; }
    const sf::Texture& spriteSheet() const { return sheet; }
    /// The texts, the charge bar and the status line.
    const Hud& hud() const { return overlayTexts; }

    /// The fifteen numbered balls, in the rack's order (apex first), pocketed ones included.
    const std::vector<DynamicPolygon>& balls() const { return rack; }
    const WhiteBall& whiteBall() const { return cueBall; }
    const DynamicPolygon& cube() const { return drivenCube; }
    /// The same, to set up a table by hand, as tests and tools do: a ball may be moved or its
    /// state set, but the list never grows or shrinks.
    std::vector<DynamicPolygon>& balls() { return rack; }
    WhiteBall& whiteBall() { return cueBall; }
    DynamicPolygon& cube() { return drivenCube; }

    /// The four walls: left, right, bottom, top.
    const std::vector<Block>& blocks() const { return walls; }
    const Slider& slider() const { return sliderBar; }
    const Spinner& spinner1() const { return spinnerOne; }
    const Spinner& spinner2() const { return spinnerTwo; }
    const Trapdoor& trapdoor1() const { return trapdoorOne; }
    const Trapdoor& trapdoor2() const { return trapdoorTwo; }
    /// The trigger that opens the trapdoors, and the one that reverses the spinners.
    const Sensor& trapdoorSensor() const { return trapdoorTrigger; }
    const Sensor& spinnerSensor() const { return spinnerTrigger; }
    const Sensor& pocketTopLeft() const { return pockets[0]; }
    const Sensor& pocketTopRight() const { return pockets[1]; }
    const Sensor& pocketBottomLeft() const { return pockets[2]; }
    const Sensor& pocketBottomRight() const { return pockets[3]; }
    /// Non-owning pointers to the two spinners, which the spinners' trigger switches.
    const std::vector<PhysicalObject*>& spinners() const { return spinnerLinks; }
    /// Non-owning pointers to the two trapdoors, which the trapdoors' trigger switches.
    const std::vector<PhysicalObject*>& trapdoors() const { return trapdoorLinks; }
    /// Non-owning: everything updated and drawn through the PhysicalObject interface, in order.
    const std::vector<PhysicalObject*>& physicalObjects() const { return updateList; }
    /// The grey that covers everything outside the walls' middle lines.
    const std::vector<sf::RectangleShape>& masks() const { return greyMasks; }
    /// The aim line, drawn while the cue ball rests.
    const Ray& aimRay() const { return aimLine; }
    /// The table's picture under everything else.
    const sf::RectangleShape& table() const { return tablePicture; }

    /// Whether the physics overlay is drawn over the frame; the player switches it.
    bool debugDrawEnabled = false;
    /// Whether the aim line is drawn while the cue ball rests; off while an aiming guide is
    /// drawn in its place.
    bool aimLineShown = true;
    /// The physics overlay. Each update empties it while it is enabled, and each frame that
    /// draws it adds the world's outlines.
    SFMLDebugDraw debugDraw;

protected:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    // A table is saved and restored whole (game/TableState.hpp), counters and shots included.
    friend struct TableAccess;

    /// The game's counts as a shot was fired, before its world step.
    struct Shot
    {
        int pocketedBefore = 0;
        int cueBallPocketingsBefore = 0;
        BallSet ballsDownBefore;
        BallSet firstContact;
    };

    /// Builds the whole table; called once, last, by the constructor.
    void createGameWorld();
    void buildMechanisms();
    void buildWhiteBallAndTriggers();
    void buildTriggers();
    void buildPockets();
    void buildCubeWallsAndPictures();
    void buildBalls();
    /// Records the numbered balls the cue ball touches now as the last shot's first contact.
    void noteFirstContact();
    /// The numbered balls whose contact with the cue ball touches now.
    BallSet ballsTouchingCueBall() const;
    /// Of those, the ones behind the cue ball's aim: a shot now would leave them.
    BallSet ballsLeftBehind() const;
    /// Gives `object`'s body its user-data record; only once the object sits at its final address.
    template <class Object> void recordUserData(Object& object)
    {
        userData.push_back(attachUserData(object));
    }

    sf::View camera;
    b2World* physics = nullptr;
    sf::Texture sheet;
    Hud overlayTexts;
    std::vector<Block> walls;
    std::vector<DynamicPolygon> rack;
    std::vector<PhysicalObject*> spinnerLinks;
    std::vector<PhysicalObject*> trapdoorLinks;
    std::vector<PhysicalObject*> updateList;
    std::vector<sf::RectangleShape> greyMasks;
    Ray aimLine;
    sf::RectangleShape tablePicture;
    DynamicPolygon drivenCube;
    WhiteBall cueBall;
    Slider sliderBar;
    Spinner spinnerOne;
    Spinner spinnerTwo;
    Trapdoor trapdoorOne;
    Trapdoor trapdoorTwo;
    Sensor trapdoorTrigger;
    Sensor spinnerTrigger;
    /// Top left, top right, bottom left, bottom right.
    std::array<Sensor, 4> pockets;
    ContactListener contactListener;
    /// Registered with the world instead of contactListener, which it calls, while a sound sink
    /// is attached.
    ImpactListener impactListener;
    /// Non-owning; null when nothing listens to the table.
    SoundSink* sound = nullptr;
    int pocketed = 0;
    float shotCharge = 0.0f;
    /// The records that lead from bodies back to their objects; released after the world.
    std::vector<std::unique_ptr<BodyUserData>> userData;
    long long strays = 0;
    int cueBallDrops = 0;
    /// The font file in the data folder; the balls and the cube load it for themselves too.
    std::string fontFile;
    /// Every shot fired, in order.
    std::vector<Shot> shots;
    /// Whether the last shot's cue ball has yet to touch a numbered ball.
    bool firstContactPending = false;
    /// Balls the cue ball rested against, behind its aim, when the last shot fired, as long as
    /// they still touch it.
    BallSet leftBehind;
};
