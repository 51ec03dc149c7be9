#include "net/MessageReader.hpp"

#include "common/Printable.hpp"

#include <algorithm>

namespace
{
/// What every refusal starts with.
constexpr char kRefusalStart[] = "bad message from the other side: ";
/// The bytes of an overlong line kept for its refusal: enough for printable() to end its quote
/// the same way, however the line arrived.
constexpr std::size_t kQuotedBytes = kLongestQuote + 4;
} // namespace

void MessageReader::feed(std::string_view bytes)
{
    while (refusal.empty() && !bytes.empty())
    {
        const std::size_t newline = bytes.find('\n');
        const std::size_t taken = std::min(newline, bytes.size());
        if (unfinished + taken >= kLongestMessage)
        {
            // No room is left for the newline. Keep the whole lines before and only what the
            // refusal repeats of this one, so that a line without end costs nothing more.
            std::string start = pending.substr(pending.size() - unfinished, kQuotedBytes);
            start.append(bytes.substr(0, kQuotedBytes - start.size()));
            refusal = kRefusalStart + std::string("no end of line within ") +
                      std::to_string(kLongestMessage) + " bytes: " + quote(start);
            pending.resize(pending.size() - unfinished);
            unfinished = 0;
            return;
        }
        if (newline == std::string_view::npos)
        {
            pending.append(bytes);
            unfinished += bytes.size();
            return;
        }
        pending.append(bytes.substr(0, newline + 1));
        unfinished = 0;
        bytes.remove_prefix(newline + 1);
    }
}

MessageReader::Read MessageReader::next(Message& message, std::string& error)
{
    const std::size_t wholeLinesEnd = pending.size() - unfinished;
    if (!refused && readFrom < wholeLinesEnd)
    {
        const std::size_t newline = pending.find('\n', readFrom);
        const std::string wrong =
            parseMessage(std::string_view(pending).substr(readFrom, newline - readFrom), message);
        readFrom = newline + 1;
        // Drop what was read once it is at least half of what is held, so that each byte is
        // moved at most about once.
        if (readFrom >= pending.size() - readFrom)
        {
            pending.erase(0, readFrom);
            readFrom = 0;
        }
        if (wrong.empty())
            return Read::Message;
        refusal = kRefusalStart + wrong;
    }
    if (refusal.empty())
        return Read::Nothing;
    if (!refused)
    {
        refused = true;
        std::string().swap(pending);
        readFrom = 0;
        unfinished = 0;
    }
    error = refusal;
    return Read::Refused;
}
