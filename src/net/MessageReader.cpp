#include "net/MessageReader.hpp"

#include "common/Printable.hpp"

#include <algorithm>

namespace
{
/// What every refusal starts with.
constexpr char kRefusalStart[] = "bad message from the other side: ";
/// The most bytes of an overlong line that its refusal repeats.
constexpr std::size_t kLongestQuote = 40;
} // namespace

void MessageReader::feed(std::string_view bytes)
{
    while (refusal.empty() && !bytes.empty())
    {
        const std::size_t newline = bytes.find('\n');
        const std::size_t taken = std::min(newline, bytes.size());
        if (partial.size() + taken >= kLongestMessage)
        {
            // No room is left for the newline. Keep only what the refusal says, so that a line
            // without end costs nothing more.
            partial.append(bytes.substr(0, std::min(taken, kLongestQuote + 4)));
            refusal = kRefusalStart + std::string("no end of line within ") +
                      std::to_string(kLongestMessage) + " bytes: \"" +
                      printable(partial, kLongestQuote) + "\"";
            std::string().swap(partial);
            return;
        }
        partial.append(bytes.substr(0, taken));
        if (newline == std::string_view::npos)
            return;
        lines.push_back(std::move(partial));
        partial.clear();
        bytes.remove_prefix(newline + 1);
    }
}

MessageReader::Read MessageReader::next(Message& message, std::string& error)
{
    if (!refused && !lines.empty())
    {
        const std::string line = std::move(lines.front());
        lines.pop_front();
        const std::string wrong = parseMessage(line, message);
        if (wrong.empty())
            return Read::Message;
        refusal = kRefusalStart + wrong;
    }
    if (refusal.empty())
        return Read::Nothing;
    if (!refused)
    {
        refused = true;
        lines.clear();
        std::string().swap(partial);
    }
    error = refusal;
    return Read::Refused;
}
