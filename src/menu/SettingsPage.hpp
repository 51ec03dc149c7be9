#pragma once

#include "menu/MenuPage.hpp"
#include "menu/Settings.hpp"

/// The Settings screen's page: a choice for each setting the menu changes (the volume in steps
/// of ten, the sound, fullscreen, the default level and rules, the recordings kept), then Back.
/// A value the file held between the steps is offered too, in its order.
MenuPage settingsPage(const Settings& settings);

/// `settings` changed to what `page`, a settings page, shows; the settings the page does not
/// show stay as they are.
Settings settingsShown(const MenuPage& page, Settings settings);

/// The Settings screen's rows, as the screen shows them.
namespace menuText
{
inline const char* const kVolume = "Volume";
inline const char* const kSound = "Sound";
inline const char* const kFullscreen = "Fullscreen";
inline const char* const kLevelDefault = "Default level";
inline const char* const kRulesDefault = "Default rules";
inline const char* const kKeepRecordings = "Keep recordings";
inline const char* const kRecordingsKept = "Recordings kept";
inline const char* const kOn = "on";
inline const char* const kOff = "off";
} // namespace menuText
