#include "game/GameManager.hpp"

#include <box2d/b2_world.h>

#include <iostream>

// The table is fixed data: one row per object, walked in the order the objects are made.
namespace
{
const sf::Color kPocketYellow(255, 255, 0, 255);

/// A picture's place in the sprite sheet, pixels.
struct Cell
{
    int left;
    int top;
    int width;
    int height;
};

struct BallRow
{
    int number;
    sf::Vector2f position;
    Cell cell;
};

struct WallRow
{
    sf::Vector2f centre;
    sf::Vector2f size;
    Cell cell;
};

struct PocketRow
{
    Sensor GameManager::*member;
    sf::Vector2f position;
};

/// Numbered balls: radius (metres) and the number of outline points that makes them circles.
constexpr float kBallRadius = 0.125f;
constexpr int kCirclePoints = -1;
constexpr int kBallCell = 128;

/// Ball n's picture: row 528 holds 1 to 8, row 656 holds 9 to 15.
constexpr Cell ballCell(int number)
{
    return number <= 8 ? Cell{kBallCell * (number - 1), 528, kBallCell, kBallCell}
                       : Cell{kBallCell * (number - 9), 656, kBallCell, kBallCell};
}

/// The rack, apex (ball 9) towards the cue ball and ball 8 in the middle of the third column.
const BallRow kRack[] = {
    {9, {1.5f, -1.0f}, ballCell(9)},      {7, {1.775f, -0.85f}, ballCell(7)},
    {12, {1.775f, -1.15f}, ballCell(12)}, {15, {2.05f, -0.725f}, ballCell(15)},
    {8, {2.05f, -1.0f}, ballCell(8)},     {1, {2.05f, -1.275f}, ballCell(1)},
    {6, {2.325f, -0.575f}, ballCell(6)},  {10, {2.325f, -0.85f}, ballCell(10)},
    {3, {2.325f, -1.15f}, ballCell(3)},   {14, {2.325f, -1.425f}, ballCell(14)},
    {11, {2.6f, -0.45f}, ballCell(11)},   {2, {2.6f, -0.725f}, ballCell(2)},
    {13, {2.6f, -1.0f}, ballCell(13)},    {4, {2.6f, -1.275f}, ballCell(4)},
    {5, {2.6f, -1.55f}, ballCell(5)},
};

/// Left, right, bottom, top. Their inner faces bound the 7.75 x 3.75 m playing area
/// (game/PlayingArea.hpp).
const WallRow kWalls[] = {
    {{-4.0f, -1.0f}, {0.25f, 4.25f}, {0, 0, 30, 528}},
    {{4.0f, -1.0f}, {0.25f, 4.25f}, {994, 0, 30, 528}},
    {{0.0f, 1.0f}, {8.25f, 0.25f}, {0, 498, 1024, 30}},
    {{0.0f, -3.0f}, {8.25f, 0.25f}, {0, 0, 1024, 30}},
};

/// The 0.25 m corner squares touching the inner faces of the walls.
const sf::Vector2f kPocketSize(0.25f, 0.25f);
const PocketRow kPockets[] = {
    {&GameManager::pocketTopLeft, {-3.75f, -2.75f}},
    {&GameManager::pocketTopRight, {3.75f, -2.75f}},
    {&GameManager::pocketBottomLeft, {-3.75f, 0.75f}},
    {&GameManager::pocketBottomRight, {3.75f, 0.75f}},
};

const sf::Vector2f kWhiteBallStart(-2.75f, -1.0f);
constexpr float kWhiteBallRadius = 0.15f;
constexpr Cell kWhiteBallCell{896, 656, 128, 128};

const sf::Vector2f kCubeStart(0.0f, 0.0f);
/// The cube's corners lie on this circle: a square of diagonal 0.5 m standing on a corner.
constexpr float kCubeRadius = 0.25f;
constexpr int kCubePoints = 4;
constexpr Cell kCubeCell{0, 896, 128, 128};

const sf::Vector2f kTableSize(8.25f, 4.25f);
const sf::Vector2f kTableCentre(0.0f, -1.0f);
constexpr Cell kTableCell{29, 30, 965, 468};
const sf::Vector2f kChargeBarSize(1.28f, 0.64f);
const sf::Vector2f kChargeBarPosition(2.8f, 1.2f);
constexpr Cell kChargeBarBackgroundCell{512, 896, 256, 128};
constexpr Cell kChargeBarCell{768, 896, 256, 128};

sf::IntRect rectOf(const Cell& cell)
{
    return sf::IntRect(cell.left, cell.top, cell.width, cell.height);
}
} // namespace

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
    world->SetContactListener(&contactListener);
    std::cout << "done balls, gameworld created" << std::endl;
}

void GameManager::buildWhiteBallAndTriggers()
{
    const Cell& cell = kWhiteBallCell;
    whiteBall = WhiteBall(world, kWhiteBallStart, kWhiteBallRadius, kCirclePoints, &spriteSheet,
                          cell.left, cell.top, cell.width, cell.height, false, 0, fontFile);
    recordUserData(whiteBall);
    aimRay = Ray(world, sf::Color::Red);
    physicalObjects.push_back(&whiteBall);
    buildTriggers();
}

void GameManager::buildPockets()
{
    for (const PocketRow& row : kPockets)
        this->*row.member = Sensor(world, row.position, kPocketSize, kPocketYellow);
    for (const PocketRow& row : kPockets)
        recordUserData(this->*row.member);
    for (const PocketRow& row : kPockets)
        physicalObjects.push_back(&(this->*row.member));
}

void GameManager::buildCubeWallsAndPictures()
{
    cube = DynamicPolygon(world, kCubeStart, kCubeRadius, kCubePoints, &spriteSheet, kCubeCell.left,
                          kCubeCell.top, kCubeCell.width, kCubeCell.height, false, -1, fontFile);
    recordUserData(cube);
    physicalObjects.push_back(&cube);

    blocks.reserve(std::size(kWalls));
    for (const WallRow& row : kWalls)
        blocks.push_back(Block(world, row.centre, row.size, &spriteSheet, row.cell.left,
                               row.cell.top, row.cell.width, row.cell.height));
    for (Block& block : blocks)
        recordUserData(block);

    table.setSize(kTableSize);
    table.setPosition(kTableCentre);
    table.setOrigin(kTableSize.x / 2.0f, kTableSize.y / 2.0f);
    table.setTexture(&spriteSheet);
    table.setTextureRect(rectOf(kTableCell));

    chargeBarBackground.setSize(kChargeBarSize);
    chargeBarBackground.setPosition(kChargeBarPosition);
    chargeBarBackground.setTexture(&spriteSheet);
    chargeBarBackground.setTextureRect(rectOf(kChargeBarBackgroundCell));

    chargeBar.setSize(kChargeBarSize);
    chargeBar.setPosition(kChargeBarPosition);
    chargeBar.setTexture(&spriteSheet);
    chargeBar.setTextureRect(rectOf(kChargeBarCell));

    // The masks paint grey everything outside the walls' centre lines.
    const sf::Vector2f maskSizes[] = {
        {viewSize.x, 2.0f}, {1.0f, viewSize.y}, {1.0f, viewSize.y}, {viewSize.x, 3.0f}};
    const sf::Vector2f maskCentres[] = {
        {0.0f, -4.0f}, {-viewSize.x / 2.0f, 0.0f}, {viewSize.x / 2.0f, 0.0f}, {0.0f, 2.5f}};
    for (std::size_t i = 0; i < std::size(maskSizes); ++i)
    {
        sf::RectangleShape mask(maskSizes[i]);
        mask.setPosition(maskCentres[i]);
        masks.push_back(mask);
    }
    for (sf::RectangleShape& mask : masks)
    {
        mask.setOrigin(mask.getSize() / 2.0f);
        mask.setFillColor(maskColour);
    }
}

void GameManager::buildBalls()
{
    // Not reserved: the vector may reallocate while it fills, so user data waits until the end.
    for (const BallRow& row : kRack)
        balls.push_back(DynamicPolygon(world, row.position, kBallRadius, kCirclePoints,
                                       &spriteSheet, row.cell.left, row.cell.top, row.cell.width,
                                       row.cell.height, true, row.number, fontFile));
    for (DynamicPolygon& ball : balls)
        recordUserData(ball);
}
