/*
 * Builds the settings page's rows from Settings and turns the choices on it back into Settings.
 * The labels tie the two directions together: a row is made under a label and its value is asked
 * for by the same one. Settings without a row, such as the name and the window size, pass through
 * from the copy given.
 */
#include "menu/SettingsPage.hpp"

#include "menu/TitleMenu.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
using namespace menuText;

/// The volume's steps.
constexpr int kVolumeStep = 10;
/// How many recordings may be kept, as the page offers them.
constexpr int kRecordingsSteps[] = {10, 20, 50, 100, 200, 500, 1000};

/// A choice between `steps` and `value`, which is chosen.
MenuRow numberRow(const char* label, std::vector<int> steps, int value)
{
    // A value from the file may lie between the steps: volume 55 is put between 50 and 60, so the
    // page can show it and reading the page back does not alter it.
    if (std::find(steps.begin(), steps.end(), value) == steps.end())
        steps.insert(std::upper_bound(steps.begin(), steps.end(), value), value);
    MenuRow row{label};
    for (const int step : steps)
    {
        // The size before the push is the index this step is about to take.
        if (step == value)
            row.chosen = row.values.size();
        row.values.push_back(std::to_string(step));
    }
    return row;
}

MenuRow switchRow(const char* label, bool on)
{
    return MenuRow{label, {kOn, kOff}, on ? 0u : 1u};
}

MenuRow namesRow(const char* label, const std::vector<std::string>& names,
                 const std::string& chosen)
{
    MenuRow row{label, names};
    // A name not in the list gives an index equal to the size, which the remainder turns into 0,
    // the first name. The list must not be empty, as its size is the divisor.
    row.chosen =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), chosen) - names.begin()) %
        names.size();
    return row;
}

std::vector<std::string> levelNames()
{
    std::vector<std::string> names;
    for (const BotLevel level : kBotLevels)
        names.push_back(nameOf(level));
    return names;
}
} // namespace

MenuPage settingsPage(const Settings& settings)
{
    std::vector<int> volumes;
    for (int volume = 0; volume <= kMostVolume; volume += kVolumeStep)
        volumes.push_back(volume);
    return MenuPage(
        kSettings,
        {numberRow(kVolume, volumes, settings.volume),
         switchRow(kSound, settings.sound),
         switchRow(kFullscreen, settings.fullscreen),
         namesRow(kLevelDefault, levelNames(), nameOf(settings.level)),
         namesRow(kRulesDefault,
                  std::vector<std::string>(std::begin(kRulesNames), std::end(kRulesNames)),
                  settings.rules),
         switchRow(kKeepRecordings, settings.keepRecordings),
         numberRow(kRecordingsKept,
                   std::vector<int>(std::begin(kRecordingsSteps), std::end(kRecordingsSteps)),
                   settings.recordingsKept),
         {kBack}});
}

Settings settingsShown(const MenuPage& page, Settings settings)
{
    // The page must come from settingsPage: stoi relies on the digits that numberRow wrote there
    // and would throw on other text.
    settings.volume = std::stoi(page.valueOf(kVolume));
    settings.sound = page.valueOf(kSound) == kOn;
    settings.fullscreen = page.valueOf(kFullscreen) == kOn;
    settings.level = botLevelNamed(page.valueOf(kLevelDefault)).value_or(settings.level);
    settings.rules = page.valueOf(kRulesDefault);
    settings.keepRecordings = page.valueOf(kKeepRecordings) == kOn;
    settings.recordingsKept = std::stoi(page.valueOf(kRecordingsKept));
    return settings;
}
