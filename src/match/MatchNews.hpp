#pragma once

#include <string>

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
        /// The match is over: the winner and the reason, or a draw.
        Result,
        /// The connection to the other side changed.
        Connection,
    };

    Kind kind = Kind::Visit;
    std::string text;
};
