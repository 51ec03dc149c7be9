#pragma once

#include "common/Printable.hpp"

#include <cstddef>
#include <string_view>

/// The most characters of a name a player gives with `--name`.
constexpr std::size_t kLongestPlayerName = 16;

/// Whether `name` can stand for a player on the other side's screen: 1 to kLongestPlayerName
/// printable ASCII characters, spaces allowed inside but not at either end.
inline bool isPlayerName(std::string_view name)
{
    if (name.empty() || name.size() > kLongestPlayerName || name.front() == ' ' ||
        name.back() == ' ')
        return false;
    for (char c : name)
    {
        if (!isPrintableAscii(c))
            return false;
    }
    return true;
}
