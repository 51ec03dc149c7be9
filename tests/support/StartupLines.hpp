#pragma once

#include <string>
#include <vector>

/// What building the game manager prints when both asset files load, in order.
inline const std::vector<std::string>& gameManagerStartupLines()
{
    static const std::vector<std::string> lines = {
        "Starting to create game manager",
        "Fonts",
        "Fonts complete. Texts:",
        "Texts complete. start game world creation",
        "done slider, spinners, trapdoor",
        "Creating a sensor with 2 objects.",
        "Creating a sensor with 2 objects.",
        "done whiteball, sensors",
        "done pockets",
        "done gameworld and masks",
        "done balls, gameworld created",
    };
    return lines;
}
