#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// `text` made safe to repeat in a one-line message on a terminal: printable UTF-8 is kept as it
/// is; control characters (C0, DEL and C1) and bytes that are not valid UTF-8 are shown as `\xNN`,
/// one escape per byte. At most `longest` bytes of `text` are shown; a longer text is cut before
/// a whole character and followed by "...".
std::string printable(std::string_view text, std::size_t longest = std::string_view::npos);
