/*
 * Moves copies of the spinners, slider bar and cue ball forward one step at a time. Distance
 * queries measure against the pose the last step left. Arm outlines and rules are still read
 * through the stored pointer, so the view must outlive the forecast.
 */
#include "bot/MechanismForecast.hpp"

#include "objects/Slider.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

MechanismForecast::MechanismForecast(const TableView& view)
    : view(&view), slider(view.slider), cue(view.cue)
{
    for (const SpinnerState& spinner : view.spinners)
        spinners.push_back(Spinner{spinner.centre, spinner.angle, spinner.speed});
}

void MechanismForecast::step()
{
    const float h = view->rules.step;
    for (Spinner& spinner : spinners)
        spinner.angle += h * spinner.speed;
    slider.position += h * slider.speed * slider.axis;

    // Runs after the move, so a turn decided here first shows in the bar's position on the next
    // step.
    Slider::turnRoundPastRange(slider.position.x, slider.centreX, slider.range, slider.speed,
                               slider.reverseCooldown);
    roll(cue, view->rules, cueSlowSeconds);
}

void MechanismForecast::releaseCueBall()
{
    // roll returns at once when both velocities are exactly zero, so later steps leave the ball in
    // place.
    cue.velocity.SetZero();
    cue.angularVelocity = 0.0f;
}

void MechanismForecast::reverseSpinners()
{
    for (Spinner& spinner : spinners)
        spinner.speed = -spinner.speed;
}

float MechanismForecast::distanceToMechanisms(const b2Vec2& point, float reach) const
{
    float nearest = FLT_MAX;
    for (std::size_t i = 0; i < spinners.size(); ++i)
    {
        const Spinner& spinner = spinners[i];
        for (const Outline& arm : view->spinners[i].arms)
        {
            // If every arm and the bar are skipped this way, the result stays FLT_MAX rather than
            // a true distance.
            if (b2Distance(point, spinner.centre) > reach + arm.reach())
                continue;
            nearest = std::min(
                nearest, distanceToOutline(point, arm, spinner.centre, spinner.angle) - arm.skin);
        }
    }
    const Outline& bar = slider.bar;
    if (b2Distance(point, slider.position) <= reach + bar.reach())
        nearest = std::min(nearest,
                           distanceToOutline(point, bar, slider.position, slider.angle) - bar.skin);
    return nearest;
}
