#pragma once

#include "game/TableState.hpp"
#include "match/Match.hpp"

#include <cstddef>
#include <string>
#include <string_view>

/// A table and its match as saved to be rebuilt: the table in saveTable's text and the match in
/// Match::saveState's. Both are one line of printable text.
struct SavedTable
{
    std::string table;
    std::string match;
};

/// The most bytes of a saved table and match as one text: both at their longest, and the
/// table's length in front.
constexpr std::size_t kLongestSavedTable = kLongestTableText + Match::kLongestStateText + 8;

/// `saved` as one line of printable text: the table's length in bytes, a space, the table, then
/// the match, so that neither text needs a separator it could hold.
std::string savedTableText(const SavedTable& saved);
/// Reads `text`, as savedTableText writes it, into `saved`. Returns what is wrong with it in one
/// line, or an empty string; `saved` is changed only then. Whether the table and the match can
/// be restored is for their readers to say.
std::string parseSavedTable(std::string_view text, SavedTable& saved);
