#pragma once

#include "match/Side.hpp"

#include <optional>
#include <string>
#include <utility>

/// One event of a match as the window tells it, beside the console's lines: the text is written
/// for the screen, with "You" for the side played from this window.
struct MatchNews
{
    enum class Kind
    {
        /// Who breaks: a match's first visit.
        Break,
        /// What a visit's shot brought.
        Visit,
        /// A foul and its reason.
        Foul,
        /// A group taken in eight-ball.
        Group,
        /// The turn passed to the other side, and why.
        Turn,
        /// The match is over: the winner and the reason, or a draw; a stalemate's reason comes
        /// first, as a result that does not count.
        Result,
        /// The connection to the other side changed.
        Connection,
    };

    MatchNews(Kind kind, std::string text, std::optional<Side> winner = std::nullopt,
              bool counts = false)
        : kind(kind), text(std::move(text)), winner(winner), counts(counts)
    {
    }

    Kind kind;
    std::string text;
    /// For a result: the winner, none for a draw.
    std::optional<Side> winner;
    /// For a result: whether it counts in a series, as a match that starts again does not.
    bool counts = false;
};
