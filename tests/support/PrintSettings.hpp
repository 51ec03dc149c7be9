#pragma once

#include "menu/Settings.hpp"

#include <ostream>

/// Settings in a failed check's message, as their file would hold them.
inline void PrintTo(const Settings& settings, std::ostream* out)
{
    *out << "\n" << formatSettings(settings);
}
