// Building the table: every object of game/TableLayout.hpp, made in a fixed order that the
// start-up lines report step by step.

#include "game/GameManager.hpp"
#include "game/TableLayout.hpp"

#include <box2d/b2_world.h>

#include <iostream>

// Builds the table in dependency order: mechanisms first, because the triggers are handed the
// lists of links filled there, then the cue ball with its triggers, the pockets, the cube with
// walls and pictures, and last the rack. Objects are assigned into members or containers, and only
// then are their addresses handed out through recordUserData and updateList. update() walks
// updateList after the world step; the rack's balls are not in it, since update() goes through
// them separately and skips pocketed ones, and the walls are not in it either.
void GameManager::createGameWorld()
{
    buildMechanisms();
    std::cout << "done slider, spinners, trapdoor" << std::endl;

    buildWhiteBallAndTriggers();
    std::cout << "done whiteball, sensors" << std::endl;

    buildPockets();
    std::cout << "done pockets" << std::endl;

    buildCubeWallsAndPictures();
    std::cout << "done gameworld and masks" << std::endl;

    buildBalls();
    // Attached once all user data is recorded, so no contact reaches the listener while the table
    // is half built.
    physics->SetContactListener(&contactListener);
    std::cout << "done balls, gameworld created" << std::endl;
}

void GameManager::buildMechanisms()
{
    using namespace layout;
    sliderBar =
        Slider(physics, kSliderPosition, kSliderSize, kSliderColour, kSliderAngle, kSliderRange);
    // The list keeps the member's address, so the slider must stay where it is for as long as
    // updates run.
    updateList.push_back(&sliderBar);

    spinnerOne =
        Spinner(physics, kSpinner1Position, kSpinnerSize, kSpinnerColour, kSpinner1Direction);
    spinnerTwo =
        Spinner(physics, kSpinner2Position, kSpinnerSize, kSpinnerColour, kSpinner2Direction);
    // These links must be in place before buildTriggers, which passes the list to the spinners'
    // sensor.
    spinnerLinks.push_back(&spinnerOne);
    spinnerLinks.push_back(&spinnerTwo);
    updateList.push_back(&spinnerOne);
    updateList.push_back(&spinnerTwo);

    trapdoorOne = Trapdoor(physics, kTrapdoor1Position, kTrapdoorSize, kTrapdoorColour,
                           kTrapdoorAngle, kTrapdoor1Flipped);
    trapdoorTwo = Trapdoor(physics, kTrapdoor2Position, kTrapdoorSize, kTrapdoorColour,
                           kTrapdoorAngle, kTrapdoor2Flipped);
    trapdoorLinks.push_back(&trapdoorOne);
    trapdoorLinks.push_back(&trapdoorTwo);
    updateList.push_back(&trapdoorOne);
    updateList.push_back(&trapdoorTwo);
}

void GameManager::buildWhiteBallAndTriggers()
{
    using namespace layout;
    DynamicPolygonDef def;
    def.position = kWhiteBallStart;
    def.radius = kWhiteBallRadius;
    def.pointCount = kCirclePoints;
    def.texture = &sheet;
    def.textureRect = kWhiteBallCell;
    def.number = DynamicPolygon::kCueBallNumber;
    def.fontFile = fontFile;
    cueBall = WhiteBall(physics, def);
    // Recorded on the member after the assignment, not on the temporary it was assigned from.
    recordUserData(cueBall);
    aimLine = Ray(physics, sf::Color::Red);
    updateList.push_back(&cueBall);
    buildTriggers();
}

void GameManager::buildTriggers()
{
    using namespace layout;
    trapdoorTrigger = Sensor(physics, kTrapdoorSensorPosition, kTrapdoorSensorSize, kTrapdoorColour,
                             trapdoorLinks);
    spinnerTrigger =
        Sensor(physics, kSpinnerSensorPosition, kSpinnerSensorSize, kSpinnerColour, spinnerLinks);
    recordUserData(trapdoorTrigger);
    recordUserData(spinnerTrigger);
    updateList.push_back(&trapdoorTrigger);
    updateList.push_back(&spinnerTrigger);
}

void GameManager::buildPockets()
{
    // The elements already exist and are assigned in place, so their addresses hold for the two
    // loops below. kPocketCentres needs an entry for each of them.
    for (std::size_t i = 0; i < pockets.size(); ++i)
        pockets[i] =
            Sensor(physics, layout::kPocketCentres[i], layout::kPocketSize, layout::kPocketYellow);
    for (Sensor& pocket : pockets)
        recordUserData(pocket);
    for (Sensor& pocket : pockets)
        updateList.push_back(&pocket);
}

void GameManager::buildCubeWallsAndPictures()
{
    using namespace layout;
    DynamicPolygonDef def;
    def.position = kCubeStart;
    def.radius = kCubeRadius;
    def.pointCount = kCubePoints;
    def.texture = &sheet;
    def.textureRect = kCubeCell;
    def.number = DynamicPolygon::kCubeNumber;
    def.fontFile = fontFile;
    drivenCube = DynamicPolygon(physics, def);
    recordUserData(drivenCube);
    updateList.push_back(&drivenCube);

    walls.reserve(std::size(kWalls));
    for (const WallRow& row : kWalls)
        walls.push_back(Block(physics, row.centre, row.size, &sheet, row.cell));
    // Waits until the vector is full, so that each wall is recorded at its final place.
    for (Block& wall : walls)
        recordUserData(wall);

    tablePicture.setSize(kTableSize);
    tablePicture.setPosition(kTableCentre);
    // With the origin at half the size, the position set above is the picture's centre.
    tablePicture.setOrigin(kTableSize.x / 2.0f, kTableSize.y / 2.0f);
    // SFML keeps only the pointer, so the sheet must outlive the picture.
    tablePicture.setTexture(&sheet);
    tablePicture.setTextureRect(kTableCell);

    overlayTexts.placeChargeBar(&sheet);

    for (const MaskRow& row : kMasks)
    {
        sf::RectangleShape mask(row.size);
        mask.setPosition(row.centre);
        greyMasks.push_back(mask);
    }
    for (sf::RectangleShape& mask : greyMasks)
    {
        // Makes each row's centre the mask's middle: a mask 2 by 1 gets the origin (1, 0.5).
        mask.setOrigin(mask.getSize() / 2.0f);
        mask.setFillColor(kMaskColour);
    }
}

void GameManager::buildBalls()
{
    // Not reserved: the vector may reallocate while it fills, so user data waits until the end.
    DynamicPolygonDef def;
    // What the balls share is set once; the loop changes only position, picture and number before
    // each ball is built.
    def.radius = layout::kBallRadius;
    def.pointCount = layout::kCirclePoints;
    def.texture = &sheet;
    def.pocketable = true;
    def.fontFile = fontFile;
    for (const layout::BallRow& row : layout::kRack)
    {
        def.position = row.position;
        def.textureRect = layout::ballCell(row.number);
        def.number = row.number;
        rack.push_back(DynamicPolygon(physics, def));
    }
    for (DynamicPolygon& ball : rack)
        recordUserData(ball);
}
