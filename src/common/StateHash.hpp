#pragma once

#include <cstdint>
#include <string_view>

/// FNV-1a (64 bits) over the bytes of `text`: what two sides compare of a table and a match.
std::uint64_t stateHash(std::string_view text);
