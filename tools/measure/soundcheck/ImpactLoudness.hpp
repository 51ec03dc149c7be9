#pragma once

#include <ostream>

/// How loud impacts play: the volume the game gives each speed of approach, and how the
/// impacts of a game played by the bot spread over it. The game loads its textures, so this
/// needs a display.
void reportImpactLoudness(std::ostream& out);
