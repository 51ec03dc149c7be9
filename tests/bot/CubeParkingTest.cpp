#include "bot/CubeParking.hpp"

#include "bot/TableView.hpp"
#include "game/GameManager.hpp"
#include "support/CoutCapture.hpp"

#include <SFML/Window/Context.hpp>
#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <optional>

namespace
{
/// Far longer than parking takes from anywhere on the table.
constexpr int kMostUpdates = 3000;

/// A fresh game on a display (its sprite sheet is a texture), parked through the cube's keys.
class Parking : public ::testing::Test
{
protected:
    /// Plays the parking's keys until it answers nothing; returns the updates it took.
    int park()
    {
        parking.start();
        int updates = 0;
        while (const std::optional<Controls> keys = parking.next(game))
        {
            if (++updates > kMostUpdates)
                break;
            game.play(keys->input(kUpdateInterval));
        }
        return updates;
    }

    /// Whether a corner of the cube holds the trapdoors' trigger down.
    bool cubeOnTrigger() const
    {
        const TableView view = TableView::capture(game);
        return distanceToArea(view.cube.position, view.trapdoorTrigger) < view.cube.radius;
    }

    sf::Context context;
    CoutCapture quiet;
    GameManager game;
    CubeParking parking;
};
} // namespace

TEST_F(Parking, DrivesTheCubeOntoTheTriggerAndWaitsUntilTheFlapsStandOpen)
{
    ASSERT_FALSE(TableStatus(game).trapdoorsOpen());
    const int updates = park();
    EXPECT_GT(updates, 0);
    EXPECT_LE(updates, kMostUpdates);
    EXPECT_TRUE(TableStatus(game).trapdoorsOpen());
    EXPECT_TRUE(cubeOnTrigger());

    // Parked with the flaps open, it has nothing more to do.
    EXPECT_EQ(park(), 0);
}

TEST_F(Parking, BringsBackACubeKnockedOffTheTrigger)
{
    park();
    game.cube().body->SetTransform(b2Vec2(-1.5f, 0.0f), 0.0f);
    ASSERT_FALSE(cubeOnTrigger());

    const int updates = park();
    EXPECT_GT(updates, 0);
    EXPECT_LE(updates, kMostUpdates);
    EXPECT_TRUE(cubeOnTrigger());
    EXPECT_TRUE(TableStatus(game).trapdoorsOpen());
}
