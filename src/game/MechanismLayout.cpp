#include "game/GameManager.hpp"

// The mechanisms and the trigger sensors that drive them. A trigger has its mechanisms' colour.
namespace
{
const sf::Color kOrange(255, 127, 0, 255);

const sf::Vector2f kSliderPosition(3.5f, 0.5f);
const sf::Vector2f kSliderSize(1.0f, 0.125f);
constexpr int kSliderAngle = -45;
constexpr float kSliderRange = 0.8f;

/// Arm length and thickness of both spinners.
const sf::Vector2f kSpinnerSize(1.35f, 0.1f);
const sf::Vector2f kSpinner1Position(2.85f, -2.85f);
const sf::Vector2f kSpinner2Position(3.85f, -1.85f);

/// Flap length and thickness of both trapdoors; both shut at 45 degrees.
const sf::Vector2f kTrapdoorSize(0.75f, 0.1f);
constexpr int kTrapdoorAngle = 45;
const sf::Vector2f kTrapdoor1Position(-3.9f, -0.2f);
const sf::Vector2f kTrapdoor2Position(-2.8f, 0.9f);

const sf::Vector2f kTrapdoorSensorPosition(0.0f, -2.5f);
const sf::Vector2f kTrapdoorSensorSize(0.25f, 0.25f);
/// On the line from the cue ball to the rack's apex, so a straight break crosses it.
const sf::Vector2f kSpinnerSensorPosition(0.0f, -1.0f);
const sf::Vector2f kSpinnerSensorSize(0.5f, 0.25f);
} // namespace

void GameManager::buildMechanisms()
{
    slider =
        Slider(world, kSliderPosition, kSliderSize, sf::Color::Magenta, kSliderAngle, kSliderRange);
    physicalObjects.push_back(&slider);

    spinner1 = Spinner(world, kSpinner1Position, kSpinnerSize, sf::Color::Blue, +1);
    spinner2 = Spinner(world, kSpinner2Position, kSpinnerSize, sf::Color::Blue, -1);
    spinners.push_back(&spinner1);
    spinners.push_back(&spinner2);
    physicalObjects.push_back(&spinner1);
    physicalObjects.push_back(&spinner2);

    trapdoor1 = Trapdoor(world, kTrapdoor1Position, kTrapdoorSize, kOrange, kTrapdoorAngle, true);
    trapdoor2 = Trapdoor(world, kTrapdoor2Position, kTrapdoorSize, kOrange, kTrapdoorAngle, false);
    trapdoors.push_back(&trapdoor1);
    trapdoors.push_back(&trapdoor2);
    physicalObjects.push_back(&trapdoor1);
    physicalObjects.push_back(&trapdoor2);
}

void GameManager::buildTriggers()
{
    trapdoorSensor =
        Sensor(world, kTrapdoorSensorPosition, kTrapdoorSensorSize, kOrange, trapdoors);
    spinnerSensor =
        Sensor(world, kSpinnerSensorPosition, kSpinnerSensorSize, sf::Color::Blue, spinners);
    recordUserData(trapdoorSensor);
    recordUserData(spinnerSensor);
    physicalObjects.push_back(&trapdoorSensor);
    physicalObjects.push_back(&spinnerSensor);
}
