#pragma once

#include "net/Message.hpp"

#include <cstddef>
#include <string>
#include <string_view>

/// Splits the bytes that arrive from the other side, in pieces of any size, into messages. It
/// holds the bytes fed and not yet read, of which at most kLongestMessage - 1 after the last
/// newline: read every message after each feed.
class MessageReader
{
public:
    /// Takes the next bytes received. Ignored once the reader has refused, or knows it will.
    void feed(std::string_view bytes);

    enum class Read
    {
        /// No whole line has arrived since the last message.
        Nothing,
        Message,
        /// The next line does not parse, or has no newline within kLongestMessage bytes; `error`
        /// says so in one printable line. The reader stays refused: every later call says the same.
        Refused,
    };
    /// Reads the next message into `message`, in the order the lines arrived. A line over the
    /// bound is refused as soon as its first kLongestMessage bytes are in, after the messages
    /// before it.
    Read next(Message& message, std::string& error);

private:
    /// Bytes fed and not yet read: whole lines, then the start of a line whose newline has not
    /// arrived.
    std::string pending;
    /// Where the next line starts in `pending`.
    std::size_t readFrom = 0;
    /// The bytes at the end of `pending` after its last newline.
    std::size_t unfinished = 0;
    /// Why the reader refuses, or will once the whole lines before are read; empty while all is
    /// well.
    std::string refusal;
    /// Whether `refusal` has been given; from then on nothing more is read.
    bool refused = false;
};
