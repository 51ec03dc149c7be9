/*
 * Opens the display and closes it at once, keeping only the answer.
 */
#include "app/DisplayCheck.hpp"

#include <X11/Xlib.h>

bool canOpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}
