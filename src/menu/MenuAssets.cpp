#include "menu/MenuAssets.hpp"

#include "common/Printable.hpp"

#include <iostream>

MenuAssets::MenuAssets(const std::string& dataDirectory)
{
    const std::string fontFile = dataDirectory + "cour.ttf";
    const std::string sheetFile = dataDirectory + "spritesheet.png";
    // SFML says why on standard error itself; this line says what the menu goes without.
    if (!font.loadFromFile(fontFile))
        std::cerr << "velmora: the menu is drawn without its font " << printable(fontFile)
                  << std::endl;
    if (!sheet.loadFromFile(sheetFile))
        std::cerr << "velmora: the menu is drawn without its sprite sheet " << printable(sheetFile)
                  << std::endl;
    sheet.setSmooth(true);
}
