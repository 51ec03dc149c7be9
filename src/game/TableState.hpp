#pragma once

#include "common/StateHash.hpp"

#include <cstddef>
#include <string>
#include <string_view>

class GameManager;

/// The longest text saveTable writes and restoreTable reads, bytes.
constexpr std::size_t kLongestTableText = 65000;
/// The most recent shots a table text keeps in full; only their count is kept of older ones,
/// which nothing in play reads.
constexpr int kShotsKept = 2000;

/// Everything of `game`'s table that its next updates depend on, as one line of printable ASCII
/// (no newline) of at most kLongestTableText bytes: every body's transform, velocities, awake
/// flag and time at rest as float bits, the joints' motors, the mechanisms' own state, the
/// pieces' pocketed and respawn flags, tints and the aim, and the game's counters and shots.
/// What Box2D keeps and offers no way to set (contacts and their impulses, joint impulses, the
/// broad-phase tree) is not in it.
std::string saveTable(const GameManager& game);

/// Puts the table saved in `text` onto `game`, which must be freshly built (the constructor's
/// table, no update played). Returns what is wrong with the text in one printable line, or ""
/// once it is restored; on an error the game is left as it was. Two fresh games restored from
/// the same text play on identically; a restored game plays on close to the saved one, as close
/// as a world rebuilt from its bodies can.
std::string restoreTable(GameManager& game, std::string_view text);
