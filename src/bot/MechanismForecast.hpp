#pragma once

#include "bot/MotionModel.hpp"
#include "bot/TableView.hpp"

#include <vector>

/// Where the spinners and the slider bar will be, step by step from the moment the view was
/// read, and the cue ball still rolling slowly before its shot. The spinners turn at their motor
/// speed and reverse whenever something enters their trigger; the bar slides at its motor speed
/// and turns round past its range after its cooldown, as the slider's own update decides; the
/// cue ball rolls on by itself until the engine puts it to sleep.
class MechanismForecast
{
public:
    explicit MechanismForecast(const TableView& view);

    /// One world step, then the slider's update.
    void step();
    /// Something entered the spinners' trigger: both turn the other way from this step on.
    void reverseSpinners();

    /// Where the forecast has spinner `index` turned to, radians, and the slider bar's centre:
    /// read to hold the forecast against the game.
    float spinnerAngle(std::size_t index) const { return spinners[index].angle; }
    b2Vec2 sliderPosition() const { return slider.position; }
    /// The cue ball as it stands and moves now, before its shot.
    const Disc& cueBall() const { return cue; }
    /// The shot takes the cue ball over: the forecast leaves it where it is from now on.
    void releaseCueBall();

    /// Shortest distance from `point` to any spinner arm or the slider bar as they stand now,
    /// skins included; `reach` lets far points skip the exact test.
    float distanceToMechanisms(const b2Vec2& point, float reach) const;

private:
    struct Spinner
    {
        b2Vec2 centre;
        float angle;
        float speed;
    };

    const TableView* view;
    std::vector<Spinner> spinners;
    SliderState slider;
    Disc cue;
    float cueSlowSeconds = 0.0f;
};
