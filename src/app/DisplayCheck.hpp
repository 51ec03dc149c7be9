#pragma once

/// Whether an X display can be opened from DISPLAY. The window library aborts the process when
/// it cannot open one, so main asks first.
bool canOpenDisplay();
