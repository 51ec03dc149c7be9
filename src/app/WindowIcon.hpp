#pragma once

#include <string>

namespace sf
{
class Window;
}

/// Shows the picture in `file` as the window's icon. A missing or unreadable file leaves the
/// window as it is and prints nothing; returns whether the icon was set.
bool setWindowIcon(sf::Window& window, const std::string& file);
