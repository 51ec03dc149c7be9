#pragma once

#include <box2d/b2_types.h>

/// Collision categories and masks of every fixture on the table. Two fixtures touch only when
/// each one's mask shares a bit with the other's category (group index is always 0).
namespace collision
{
/// Walls and sensors (pockets and triggers).
constexpr uint16 kStaticCategory = 0x0001;
/// Walls and sensors meet balls, the cue ball and the cube.
constexpr uint16 kStaticMask = 0x0006;

/// Numbered balls, the cue ball and the cube.
constexpr uint16 kBallCategory = 0x0002;
/// Balls meet walls, sensors, other balls, slider bars, spinner arms and trapdoor flaps.
constexpr uint16 kBallMask = 0x0017;

/// Slider bars and spinner arms.
constexpr uint16 kMechanismCategory = 0x0004;
/// Mechanism parts are reached only by balls.
constexpr uint16 kMechanismMask = 0x0002;

/// The static anchor bodies of the mechanisms.
constexpr uint16 kAnchorCategory = 0x0008;
/// Anchors touch nothing.
constexpr uint16 kAnchorMask = 0x0000;

/// Trapdoor flaps: decimal 22, bits 0x0002, 0x0004 and 0x0010, so the two flaps meet each other.
constexpr uint16 kFlapCategory = 0x0016;
/// Flaps are reached by balls and by the other flap.
constexpr uint16 kFlapMask = 0x0002;

/// A pocketed ball's filter: it touches nothing any more.
constexpr uint16 kNone = 0x0000;
} // namespace collision
