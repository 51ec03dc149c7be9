#pragma once

#include "net/SessionKey.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The two lines a connection opens with, the only ones sent in the clear, and the line each
// side's first sealed message starts with:
//   hello PROTOCOL FRESH          the joiner: its protocol and its fresh value, in hexadecimal
//   salt PROTOCOL SALT FRESH      the host: the match's salt and its own fresh value
//   fresh FRESH                   the other side's fresh value, sealed: this connection's
// A game of another protocol is refused at the first line: the host answers a line that is not
// ours but starts "hello PROTOCOL" with a refusal in the clear, as games have always said it.

/// The most bytes of an opening line, its newline included.
constexpr std::size_t kLongestOpening = 512;

std::string joinerOpening(std::uint32_t protocol, const Fresh& fresh);
std::string hostOpening(std::uint32_t protocol, const Salt& salt, const Fresh& fresh);
std::string freshLine(const Fresh& fresh);

/// Reads the joiner's `line`, without its newline, into `protocol` and `fresh`. A line that
/// starts with "hello" and a protocol other than `ours` sets only `protocol`, whatever follows.
/// Returns what is wrong in one line, or an empty string.
std::string readJoinerOpening(std::string_view line, std::uint32_t ours, std::uint32_t& protocol,
                              Fresh& fresh);
/// Reads the host's `line`, without its newline, of protocol `ours`.
std::string readHostOpening(std::string_view line, std::uint32_t ours, Salt& salt, Fresh& fresh);
