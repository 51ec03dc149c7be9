#include "bot/AimDial.hpp"
#include "bot/MechanismForecast.hpp"
#include "bot/ShotPlan.hpp"
#include "bot/ShotSimulator.hpp"
#include "bot/TableView.hpp"
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kUpdateSeconds = kUpdateInterval;

/// A game on a display, played here through the same calls main makes.
class Prediction : public ::testing::Test
{
protected:
    void play(bool spaceHeld = false, float aimDelta = 0.0f)
    {
        UpdateInput input;
        input.seconds = kUpdateSeconds;
        input.spaceHeld = spaceHeld;
        input.aimDelta = aimDelta;
        game.play(input);
    }

    sf::Context context;
    CoutCapture quiet;
    GameManager game;
};
} // namespace

TEST_F(Prediction, ForecastsTheSpinnersAndTheSliderAsTheGameMovesThem)
{
    // Start with the slider part-way along, and follow it through several turns.
    for (int i = 0; i < 37; ++i)
        play();
    const TableView view = TableView::capture(game);
    MechanismForecast forecast(view);

    for (int i = 0; i < 900; ++i)
    {
        play();
        forecast.step();
        ASSERT_NEAR(forecast.spinnerAngle(0), game.spinner1().movingBody->GetAngle(), 1e-3f) << i;
        ASSERT_NEAR(forecast.spinnerAngle(1), game.spinner2().movingBody->GetAngle(), 1e-3f) << i;
        ASSERT_NEAR(forecast.sliderPosition().x, game.slider().movingBody->GetPosition().x, 1e-3f)
            << i;
        ASSERT_NEAR(forecast.sliderPosition().y, game.slider().movingBody->GetPosition().y, 1e-3f)
            << i;
    }
}

TEST_F(Prediction, FollowsTheCueBallOffACushionAsTheGamePlaysIt)
{
    // Down and to the right onto the bottom cushion, then back up the table, clear of the rack
    // and the cube, for some nine seconds.
    const int turn = 40;
    const int charge = 25;
    const TableView view = TableView::capture(game);
    const AimDial dial(view.aimAngle, turn);
    MechanismForecast forecast(view);
    for (int i = 0; i < turn + charge; ++i)
        forecast.step();
    const float aim = dial.aimAfter(turn);
    const float impulse = chargeAfter(charge);
    const b2Vec2 velocity = (impulse / view.cue.mass) * b2Vec2(std::cos(aim), std::sin(aim));
    std::vector<b2Vec2> predicted;
    const ShotOutcome outcome =
        ShotSimulator(view, Clearance{}).trace(velocity, -1, forecast, predicted);
    ASSERT_EQ(outcome.result, ShotResult::CueStopped);

    for (int i = 0; i < turn; ++i)
        play(false, AimDial::kStep);
    for (int i = 0; i < charge; ++i)
        play(true);
    for (const b2Vec2& expected : predicted)
    {
        play();
        ASSERT_NEAR(expected.x, game.whiteBall().body->GetPosition().x, 0.003f);
        ASSERT_NEAR(expected.y, game.whiteBall().body->GetPosition().y, 0.003f);
    }
}
