#pragma once

#include <SFML/Graphics/View.hpp>

class ReplaysScreen;
struct MenuAssets;

namespace sf
{
class RenderTarget;
}

/// Draws the Replays screen in the menu's view of `target`: the title, each listing shown on a
/// band of its own (its date, mode and rules over its players and result, or its reason), the
/// highlighted one lit, marks where more listings lie above or below, and Back. A text too long
/// for its band is shortened with "...".
void drawReplays(sf::RenderTarget& target, const sf::View& view, const ReplaysScreen& screen,
                 const MenuAssets& assets);
