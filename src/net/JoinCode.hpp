#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The characters of a join code: digits and capital letters that cannot be confused when read
/// aloud (no 0, 1, I, L, O or U).
constexpr std::string_view kJoinCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTVWXYZ";
/// The characters of a join code, without the dashes it is shown with: 30^9 codes, 44 bits.
constexpr std::size_t kJoinCodeLength = 9;

/// A fresh join code in its canonical form (kJoinCodeLength characters, no dashes), every
/// character drawn uniformly from the system's random source. Throws std::runtime_error when
/// neither getrandom(2) nor /dev/urandom gives bytes.
std::string newJoinCode();

/// The canonical form of a code as a player types it: upper or lower case, with dashes after
/// the third and sixth characters or none at all. Nothing for anything else.
std::optional<std::string> canonicalJoinCode(std::string_view typed);

/// A canonical code as a player reads it, in groups of three: "KX7-M4Q-R2P".
std::string shownJoinCode(std::string_view canonical);

/// Whether two codes are the same, in a time that does not depend on where they differ.
bool joinCodesMatch(std::string_view a, std::string_view b);

/// What a host waiting on `port` tells its player to give a friend: the port and the code
/// `canonical` as shownJoinCode shows it.
std::string waitingForPlayerText(std::uint16_t port, std::string_view canonical);
