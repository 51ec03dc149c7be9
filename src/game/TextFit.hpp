#pragma once

#include <cstddef>
#include <string>

namespace sf
{
class Text;
}

/// `line` broken at its spaces (and at its own line breaks) into lines that `text`, with its
/// font, size and scale, draws no wider than `width` (its units, metres in the game's view), at
/// most `mostLines` of them; a word wider than that is cut. When the lines would be more, the
/// last one kept ends in "...". `text` is only measured with.
std::string fitText(const std::string& line, const sf::Text& text, float width,
                    std::size_t mostLines);
