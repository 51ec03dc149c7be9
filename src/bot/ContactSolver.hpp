#pragma once

#include "bot/MotionModel.hpp"

#include <vector>

/// A fresh touching point between two discs, or between a cushion and a disc, as the engine's
/// contact solver holds it.
struct Touch
{
    /// Null for a cushion, which does not move.
    Disc* first = nullptr;
    Disc* second = nullptr;
    /// Unit normal from the first body towards the second.
    b2Vec2 normal{0.0f, 0.0f};
    /// Where the engine puts the contact point: midway between the two surfaces.
    b2Vec2 point{0.0f, 0.0f};
};

/// The touch between two discs whose circles overlap.
Touch discTouch(Disc& a, Disc& b);
/// The touch between the disc and a cushion.
Touch cushionTouch(Disc& disc, int cushion, const PhysicsRules& rules);
/// The touches between the disc and every cushion it rests against.
std::vector<Touch> cushionTouches(Disc& disc, const PhysicsRules& rules);

/// Solves the touches found in one step together, as the engine's velocity solver does: each
/// of its iterations takes them in order, friction first, then the normal impulse, which has
/// restitution when the closing speed before solving was above the engine's threshold.
void solveTouches(const std::vector<Touch>& touches, const PhysicsRules& rules);

/// Solves a fresh touching contact between two discs alone. Contacts between circles pass
/// through both centres, so friction and the normal impulse do not disturb each other.
void collide(Disc& a, Disc& b, const PhysicsRules& rules);

/// Pushes two overlapping discs apart as the engine's position pass does after a contact.
void separate(Disc& a, Disc& b, const PhysicsRules& rules);

/// Whether the two discs' circles overlap, which is when the engine starts a contact.
bool touching(const Disc& a, const Disc& b);
