#include "app/DisplayConnection.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
/// The root window's CARDINAL property `name`, as many values as it holds (up to `most`); empty
/// when the root has none.
std::vector<long> rootCardinals(Display* display, const char* name, long most)
{
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, most, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr)
    {
        // Xlib hands 32-bit values over as longs.
        const long* cardinals = reinterpret_cast<const long*>(data);
        values.assign(cardinals, cardinals + count);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}
} // namespace

DisplayConnection::DisplayConnection() : display(XOpenDisplay(nullptr)) {}

DisplayConnection::~DisplayConnection()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

std::optional<sf::IntRect> DisplayConnection::workArea() const
{
    if (display == nullptr)
        return std::nullopt;
    // _NET_WORKAREA holds x, y, width, height for each desktop; a window manager that keeps
    // panels sets it.
    constexpr long kMostDesktops = 64;
    const std::vector<long> areas = rootCardinals(display, "_NET_WORKAREA", 4 * kMostDesktops);
    const std::vector<long> current = rootCardinals(display, "_NET_CURRENT_DESKTOP", 1);
    const std::size_t desktop =
        current.empty() ? 0 : static_cast<std::size_t>(current.front()) % kMostDesktops;
    if (areas.size() < 4 * (desktop + 1))
        return std::nullopt;
    const long* area = &areas[4 * desktop];
    if (area[2] <= 0 || area[3] <= 0)
        return std::nullopt;
    return sf::IntRect(static_cast<int>(area[0]), static_cast<int>(area[1]),
                       static_cast<int>(area[2]), static_cast<int>(area[3]));
}
