#pragma once

#include <string>

/// The game's version alone, such as "1.0.0".
std::string versionNumber();
/// "velmora " followed by the version, without a newline.
std::string versionLine();
