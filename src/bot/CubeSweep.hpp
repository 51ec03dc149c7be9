#pragma once

#include "bot/TableView.hpp"

#include <box2d/b2_math.h>

/// Whether the cube, driven from where it stands in `view` to `target` as the bot drives it
/// (both axes at once until one is there, then along the other), keeps clear of every numbered
/// ball in play, so that it pushes none of them, into a pocket or anywhere.
bool cubeSweepsClear(const TableView& view, const b2Vec2& target);
