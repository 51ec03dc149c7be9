/*
 * Packs a table and its match into one line and splits them again by the length written in front.
 */
#include "match/SavedTable.hpp"

#include "common/Printable.hpp"

#include <charconv>

std::string savedTableText(const SavedTable& saved)
{
    return std::to_string(saved.table.size()) + " " + saved.table + saved.match;
}

std::string parseSavedTable(std::string_view text, SavedTable& saved)
{
    if (text.size() > kLongestSavedTable)
        return "the saved table is longer than " + std::to_string(kLongestSavedTable) + " bytes";
    for (char c : text)
    {
        if (!isPrintableAscii(c))
            return "the saved table holds a byte that is not printable";
    }
    std::size_t tableLength = 0;
    const char* const end = text.data() + text.size();
    const auto [afterLength, error] = std::from_chars(text.data(), end, tableLength);
    if (error != std::errc() || afterLength == text.data() || afterLength == end ||
        *afterLength != ' ')
        return "the saved table does not begin with its length and a space";
    // For "5 abcdexyz" the table starts at 2 and is "abcde"; the match is the rest, "xyz".
    const std::size_t tableStart = static_cast<std::size_t>(afterLength - text.data()) + 1;
    // The space was found inside the text, so the subtraction cannot wrap, and no sum with an
    // untrusted length can overflow.
    if (tableLength == 0 || tableLength > text.size() - tableStart)
        return "the saved table's length does not fit the text";
    saved.table = std::string(text.substr(tableStart, tableLength));
    saved.match = std::string(text.substr(tableStart + tableLength));
    return {};
}
