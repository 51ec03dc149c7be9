#pragma once

#include "objects/SoundSink.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

/// The table's layout, one value a line: where every object stands and how big it is in metres
/// (y grows downward; the origin is the middle of the view), its colour, and its picture's cell in
/// the sprite sheet in pixels. The game manager builds the table from these.
namespace layout
{
/// The world area shown in the window, centred on the origin: width and height, metres.
constexpr float kViewWidth = 9.0f;
constexpr float kViewHeight = 6.75f;
inline const sf::Vector2f kViewSize(kViewWidth, kViewHeight);

/// One grey mask: its centre and full extents, metres.
struct MaskRow
{
    sf::Vector2f centre;
    sf::Vector2f size;
};
/// The masks that paint grey everything outside the walls' middle lines, each from a middle line
/// to past the view's edge: top, left, right, bottom.
inline const MaskRow kMasks[] = {
    {{0.0f, -4.0f}, {kViewWidth, 2.0f}},
    {{-kViewWidth / 2.0f, 0.0f}, {1.0f, kViewHeight}},
    {{kViewWidth / 2.0f, 0.0f}, {1.0f, kViewHeight}},
    {{0.0f, 2.5f}, {kViewWidth, 3.0f}},
};
/// The masks' grey.
inline const sf::Color kMaskColour(127, 127, 127, 255);

// The walls and the playing area between them.

/// The side walls' middle lines, metres; the sound player pans by the same x.
constexpr float kWallMiddleLeft = -kSideWallX;
constexpr float kWallMiddleRight = kSideWallX;
/// The top and bottom walls' middle lines, metres.
constexpr float kWallMiddleTop = -3.0f;
constexpr float kWallMiddleBottom = 1.0f;
/// How thick every wall is, metres.
constexpr float kWallThickness = 0.25f;

/// The playing area: the 7.75 x 3.75 m rectangle bounded by the walls' inner faces, metres. The
/// balls in play, the cue ball and the cube belong inside it.
constexpr float kPlayingAreaLeft = kWallMiddleLeft + kWallThickness / 2.0f;
constexpr float kPlayingAreaRight = kWallMiddleRight - kWallThickness / 2.0f;
constexpr float kPlayingAreaTop = kWallMiddleTop + kWallThickness / 2.0f;
constexpr float kPlayingAreaBottom = kWallMiddleBottom - kWallThickness / 2.0f;
/// The table's long centre line, through the middle of the playing area, metres.
constexpr float kCentreLineY = (kPlayingAreaTop + kPlayingAreaBottom) / 2.0f;

/// The table's picture, from the outer face of each wall to that of the one opposite, metres: the
/// top and bottom walls' length and the side walls'.
constexpr float kTableWidth = kWallMiddleRight - kWallMiddleLeft + kWallThickness;
constexpr float kTableHeight = kWallMiddleBottom - kWallMiddleTop + kWallThickness;
inline const sf::Vector2f kTableSize(kTableWidth, kTableHeight);
/// The middle of the table's picture, metres.
inline const sf::Vector2f kTableCentre(0.0f, kCentreLineY);
/// The table's picture in the sprite sheet, pixels.
inline const sf::IntRect kTableCell(29, 30, 965, 468);

/// One wall: its centre and full extents in metres, and its picture in the sprite sheet, pixels.
struct WallRow
{
    sf::Vector2f centre;
    sf::Vector2f size;
    sf::IntRect cell;
};
/// Left, right, bottom, top.
inline const WallRow kWalls[] = {
    {{kWallMiddleLeft, kCentreLineY}, {kWallThickness, kTableHeight}, {0, 0, 30, 528}},
    {{kWallMiddleRight, kCentreLineY}, {kWallThickness, kTableHeight}, {994, 0, 30, 528}},
    {{0.0f, kWallMiddleBottom}, {kTableWidth, kWallThickness}, {0, 498, 1024, 30}},
    {{0.0f, kWallMiddleTop}, {kTableWidth, kWallThickness}, {0, 0, 1024, 30}},
};

/// The pockets: squares of this side, metres, in the corners touching the walls' inner faces.
inline const sf::Vector2f kPocketSize(0.25f, 0.25f);
/// The pockets' centres, metres: top left, top right, bottom left, bottom right.
inline const sf::Vector2f kPocketCentres[] = {
    {-3.75f, -2.75f},
    {3.75f, -2.75f},
    {-3.75f, 0.75f},
    {3.75f, 0.75f},
};
/// The pockets' colour.
inline const sf::Color kPocketYellow(255, 255, 0, 255);

// The balls and the cube.

/// The outline points of the balls and the cue ball: 2 or fewer make a circle.
constexpr int kCirclePoints = -1;

/// The numbered balls' radius, metres.
constexpr float kBallRadius = 0.125f;
/// The side of a ball's square picture, pixels.
constexpr int kBallCell = 128;
/// Ball `number`'s picture in the sprite sheet, pixels: row 528 holds 1 to 8, row 656 holds
/// 9 to 15.
inline sf::IntRect ballCell(int number)
{
    return number <= 8 ? sf::IntRect(kBallCell * (number - 1), 528, kBallCell, kBallCell)
                       : sf::IntRect(kBallCell * (number - 9), 656, kBallCell, kBallCell);
}

/// One numbered ball and its place in the rack, metres.
struct BallRow
{
    int number;
    sf::Vector2f position;
};
/// The rack, apex (ball 9) towards the cue ball and ball 8 in the middle of the third column.
inline const BallRow kRack[] = {
    {9, {1.5f, -1.0f}},    {7, {1.775f, -0.85f}},   {12, {1.775f, -1.15f}}, {15, {2.05f, -0.725f}},
    {8, {2.05f, -1.0f}},   {1, {2.05f, -1.275f}},   {6, {2.325f, -0.575f}}, {10, {2.325f, -0.85f}},
    {3, {2.325f, -1.15f}}, {14, {2.325f, -1.425f}}, {11, {2.6f, -0.45f}},   {2, {2.6f, -0.725f}},
    {13, {2.6f, -1.0f}},   {4, {2.6f, -1.275f}},    {5, {2.6f, -1.55f}},
};

/// Where the cue ball starts and respawns, metres.
inline const sf::Vector2f kWhiteBallStart(-2.75f, -1.0f);
/// The cue ball's radius, metres.
constexpr float kWhiteBallRadius = 0.15f;
/// The cue ball's picture in the sprite sheet, pixels.
inline const sf::IntRect kWhiteBallCell(896, 656, 128, 128);

/// Where the cube starts and respawns, metres.
inline const sf::Vector2f kCubeStart(0.0f, 0.0f);
/// The radius of the circle through the cube's corners, metres: a square of diagonal 0.5 m
/// standing on a corner.
constexpr float kCubeRadius = 0.25f;
/// The cube's corners.
constexpr int kCubePoints = 4;
/// The cube's picture in the sprite sheet, pixels.
inline const sf::IntRect kCubeCell(0, 896, 128, 128);

// The mechanisms and the trigger sensors that drive them. A trigger has its mechanisms' colour.

/// The slider's colour.
inline const sf::Color kSliderColour(255, 0, 255, 255);
/// The spinners' and their trigger's colour.
inline const sf::Color kSpinnerColour(0, 0, 255, 255);
/// The trapdoors' and their trigger's colour.
inline const sf::Color kTrapdoorColour(255, 127, 0, 255);

/// The slider's anchor and the bar's start, metres.
inline const sf::Vector2f kSliderPosition(3.5f, 0.5f);
/// The slider's bar: length along its axis, then thickness, metres.
inline const sf::Vector2f kSliderSize(1.0f, 0.125f);
/// The slider's axis, degrees from +x.
constexpr int kSliderAngle = -45;
/// How far the bar's x may move from its start before it turns round, metres.
constexpr float kSliderRange = 0.8f;

/// Both spinners' arms: length, then thickness, metres.
inline const sf::Vector2f kSpinnerSize(1.35f, 0.1f);
/// The spinners' centres, metres.
inline const sf::Vector2f kSpinner1Position(2.85f, -2.85f);
inline const sf::Vector2f kSpinner2Position(3.85f, -1.85f);
/// Which way each spinner turns at first: +1 towards larger angles (clockwise on screen), -1 back.
constexpr int kSpinner1Direction = +1;
constexpr int kSpinner2Direction = -1;

/// Both trapdoors' flaps: length, then thickness, metres.
inline const sf::Vector2f kTrapdoorSize(0.75f, 0.1f);
/// The angle both flaps shut at, degrees.
constexpr int kTrapdoorAngle = 45;
/// The trapdoors' hinges, metres.
inline const sf::Vector2f kTrapdoor1Position(-3.9f, -0.2f);
inline const sf::Vector2f kTrapdoor2Position(-2.8f, 0.9f);
/// Whether each flap is hinged at its -x end and opens towards larger angles (see Trapdoor).
constexpr bool kTrapdoor1Flipped = true;
constexpr bool kTrapdoor2Flipped = false;

/// The trapdoors' trigger: centre and full extents, metres.
inline const sf::Vector2f kTrapdoorSensorPosition(0.0f, -2.5f);
inline const sf::Vector2f kTrapdoorSensorSize(0.25f, 0.25f);
/// The spinners' trigger, metres: on the line from the cue ball to the rack's apex, so a
/// straight break crosses it.
inline const sf::Vector2f kSpinnerSensorPosition(0.0f, -1.0f);
inline const sf::Vector2f kSpinnerSensorSize(0.5f, 0.25f);

// The charge bar, in the grey band under the table.

/// The bar's top-left corner, metres.
inline const sf::Vector2f kChargeBarPosition(2.8f, 1.2f);
/// The bar at full charge, metres; at a lower charge its width shrinks in proportion.
inline const sf::Vector2f kChargeBarSize(1.28f, 0.64f);
/// The empty bar's picture in the sprite sheet, pixels.
inline const sf::IntRect kChargeBarBackgroundCell(512, 896, 256, 128);
/// The full bar's picture in the sprite sheet, pixels; at a lower charge only its left part shows.
inline const sf::IntRect kChargeBarCell(768, 896, 256, 128);
} // namespace layout
