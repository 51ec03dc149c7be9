#pragma once

#include "bot/TableView.hpp"

#include <optional>
#include <utility>

b2Vec2 direction(float angle);
float angleOf(const b2Vec2& v);
float distanceToSegment(const b2Vec2& point, const b2Vec2& a, const b2Vec2& b);

/// Whether a ball of `radius` gets from a to b past every ball in play but `skip`, and the cube.
bool clearPath(const TableView& view, const b2Vec2& a, const b2Vec2& b, float radius, int skip);

/// Where a ball should head for in a pocket: just inside the corner of the area its centre may
/// reach while it touches the pocket.
b2Vec2 pocketAim(const TableView& view, int pocket);
/// Whether nothing shuts the pocket for good: the trapdoors' pocket only while they are open.
bool pocketOpen(const TableView& view, int pocket);
/// Whether a spinner or the slider sweeps the way into the pocket, so pots there need timing.
bool pocketGuarded(const TableView& view, int pocket);

/// The ghost position: where the cue ball's centre must be at contact to send `target` along
/// `objectDirection`, the two centres touching on that line.
b2Vec2 ghostPosition(const TableView& view, int target, float objectDirection);
/// The direction to shoot from `cuePosition` to send `target` along `objectDirection`, meeting
/// it at `cueSpeed`. Friction at the contact throws the ball a little off the line of centres,
/// towards the cue ball's path, so the contact is aimed that much the other way.
float ghostAim(const TableView& view, int target, const b2Vec2& cuePosition, float objectDirection,
               float cueSpeed);

/// Where a ball of `radius` rolling from `from` must meet `cushion` to come off towards `to`, with
/// the cushion's loss of speed and its friction allowed for; also the share of speed the bounce
/// keeps.
std::optional<std::pair<b2Vec2, float>> bankPoint(const TableView& view, const b2Vec2& from,
                                                  const b2Vec2& to, float radius, int cushion);
