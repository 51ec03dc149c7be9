#pragma once

#include "objects/Mechanism.hpp"

#include <SFML/Graphics/Color.hpp>
#include <box2d/b2_prismatic_joint.h>

#include <cmath>

class b2World;

/// A motor-driven bar that slides back and forth along a fixed axis, reversing once its x has
/// moved more than `range` from where it was placed.
class Slider : public Mechanism
{
public:
    /// Updates the slider waits after turning round before it tests its range again.
    static constexpr int kReverseCooldown = 60;

    /// A placeholder that creates nothing in the world.
    Slider() = default;
    /// An anchor at `position` turned by `angle` degrees and a bar of `size` (length along the
    /// axis, then thickness) on a prismatic joint along the anchor's x axis.
    Slider(b2World* world, sf::Vector2f position, sf::Vector2f size, sf::Color colour, int angle,
           float range);

    /// Follows the bar and runs the reversal test; only called on a constructed slider.
    void update() override;
    void followBody() override;
    /// Sets the motor speed (m/s, its sign the direction) and the updates left before the
    /// reversal test, as a saved table had them; the joint's motor takes the speed on the next
    /// update.
    void setMotion(float speed, int reverseCooldown)
    {
        motorSpeed = speed;
        cooldown = reverseCooldown;
    }

    /// The reversal rule, once per update with the bar's x (metres): the cooldown counts down,
    /// and once it is over a bar whose x is more than `range` from `centreX` gets a speed of the
    /// same size pointing back inside and a fresh cooldown. The sign comes from the side the bar
    /// is on, so a bar held outside keeps pointing in. Forecasts of the bar step by this rule too.
    static void turnRoundPastRange(float x, float centreX, float range, float& speed,
                                   int& reverseCooldown)
    {
        if (reverseCooldown > 0)
            --reverseCooldown;
        if (reverseCooldown == 0)
        {
            if (x > centreX + range)
            {
                speed = -std::fabs(speed);
                reverseCooldown = kReverseCooldown;
            }
            else if (x < centreX - range)
            {
                speed = std::fabs(speed);
                reverseCooldown = kReverseCooldown;
            }
        }
    }

    /// Motor speed along the axis in m/s; its sign is the current direction.
    float speed() const { return motorSpeed; }
    /// The slider's x at construction, metres.
    float centreX() const { return startX; }
    /// How far the bar's x may move from centreX() before it reverses, metres.
    float range() const { return reach; }
    /// Updates left before the reversal test runs again.
    int reverseCooldown() const { return cooldown; }

    /// The joint along the axis, whose motor drives the bar; owned by the world.
    b2PrismaticJoint* joint() const { return prismatic; }

    b2PrismaticJointDef jointDef;

private:
    b2PrismaticJoint* prismatic = nullptr;
    float motorSpeed = 1.25f;
    float startX = 0.0f;
    float reach = 0.0f;
    int cooldown = 0;
};
