/*
 * Wraps a string to a width by measuring candidates with a copy of the caller's text object. Each
 * paragraph between newlines is trimmed and split into fitting pieces, which all gather in one
 * list. If that list exceeds the limit, it is cut and its last line shortened to make room for the
 * ellipsis, and the lines are then joined with newlines.
 */
#include "game/TextFit.hpp"

#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <vector>

namespace
{
const std::string kEllipsis = "...";

/// Drops the spaces at both ends of `part`.
std::string trimmed(const std::string& part)
{
    const std::size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}
} // namespace

std::string fitText(const std::string& line, const sf::Text& text, float width,
                    std::size_t mostLines)
{
    sf::Text probe(text);
    const auto fits = [&probe, width](const std::string& candidate)
    {
        probe.setString(candidate);
        return probe.getGlobalBounds().width <= width;
    };

    // Each paragraph is broken greedily: the longest head that fits and ends at a space.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= also admits the empty paragraph after a final newline, and the only one of an empty
    // string; start then becomes size + 1 and the loop ends.
    while (start <= line.size())
    {
        const std::size_t end = std::min(line.find('\n', start), line.size());
        std::string rest = trimmed(line.substr(start, end - start));
        do
        {
            if (fits(rest))
            {
                lines.push_back(rest);
                break;
            }
            std::size_t cut = rest.rfind(' ');
            while (cut != std::string::npos && cut > 0 && !fits(trimmed(rest.substr(0, cut))))
                cut = rest.rfind(' ', cut - 1);
            if (cut == std::string::npos || cut == 0 || trimmed(rest.substr(0, cut)).empty())
            {
                // No space to break at: as many characters as fit, one at least.
                cut = 1;
                // Taking one character even if it is too wide makes rest shrink on each pass, so
                // the loop ends.
                while (cut < rest.size() && fits(rest.substr(0, cut + 1)))
                    ++cut;
            }
            lines.push_back(trimmed(rest.substr(0, cut)));
            rest = trimmed(rest.substr(cut));
        } while (!rest.empty());
        start = end + 1;
    }

    if (mostLines > 0 && lines.size() > mostLines)
    {
        lines.resize(mostLines);
        std::string& last = lines.back();
        // May remove everything, leaving the ellipsis alone.
        while (!last.empty() && !fits(last + kEllipsis))
            last.pop_back();
        last = trimmed(last) + kEllipsis;
    }
    std::string fitted;
    for (const std::string& each : lines)
        fitted += (fitted.empty() ? "" : "\n") + each;
    return fitted;
}
