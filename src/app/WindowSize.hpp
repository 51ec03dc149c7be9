#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>

/// Where on the desktop a window of the menu's modes may stand, pixels in the screen's
/// coordinates, its frame included: the desktop's work area (the screen less its panels) when
/// the desktop tells it, cut to the screen of `desktopSize`; otherwise that screen less a margin
/// for panels.
sf::IntRect windowRoom(const std::optional<sf::IntRect>& workArea, sf::Vector2u desktopSize);

/// The size of the window's inside in `room`: `wanted` when one is given (a size the player
/// chose before, which may be larger than `largest`), shrunk in its own proportions until the
/// window and the frame a window manager draws around it fit; else the largest 4:3 size that
/// fits, up to `largest`. Never less than 320 x 240.
sf::Vector2u fittingWindowSize(const sf::IntRect& room, sf::Vector2u largest,
                               const std::optional<sf::Vector2u>& wanted = std::nullopt);

/// Where a window whose inside is `size` stands centred in `room`, its frame included: the
/// corner to ask for, which a window manager gives the frame and a bare X server the inside.
sf::Vector2i centredWindowPosition(const sf::IntRect& room, sf::Vector2u size);
