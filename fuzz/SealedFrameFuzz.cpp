#include "FuzzCheck.hpp"
#include "net/SealedFrames.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Any bytes on the path, arriving in any pieces, into the reader of sealed messages: it opens
// only what the writer sealed, in the writer's order, and nothing from the first byte that was
// not the writer's; every refusal is one safe line, and it stays refused.
//
// The input is: one byte K, one byte M, one byte N, N bytes of piece lengths, then bytes B. The
// writer seals K % 8 messages of its own under a fixed key, with a header it draws at random,
// which no input can guess. M % 4 says what arrives: B alone; the writer's stream cut where B's
// first two bytes say, then B; the writer's stream with B's pairs of bytes (where, what) XORed
// into it; or the whole stream, then B. A piece length byte of 0 stands for 1; the lengths are
// used in turn, again and again, and without them the bytes arrive in one piece.

namespace
{
Key fixedKey()
{
    Key key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(i * 7 + 1);
    return key;
}

std::string plainOf(std::size_t index)
{
    std::string plain;
    for (std::size_t i = 0; i < index; ++i)
        plain += "update " + std::to_string(i) + " 0.0166666675 0 0 0 0 0\n";
    return plain;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t count = data[0] % 8;
    const int mode = data[1] % 4;
    const std::size_t pieceCount = std::min<std::size_t>(data[2], size - 3);
    const std::vector<std::uint8_t> pieces(data + 3, data + 3 + pieceCount);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3 + pieceCount),
                                 size - 3 - pieceCount);

    const Key key = fixedKey();
    FrameSealer sealer(key);
    std::string stream = sealer.header();
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < count; ++i)
    {
        stream += sealer.seal(plainOf(i));
        ends.push_back(stream.size());
    }

    std::size_t untouched = 0;
    std::string arriving;
    if (mode == 0)
        arriving = std::string(bytes);
    else if (mode == 1)
    {
        const std::size_t cut =
            bytes.size() >= 2
                ? (static_cast<std::uint8_t>(bytes[0]) << 8 | static_cast<std::uint8_t>(bytes[1])) %
                      (stream.size() + 1)
                : stream.size();
        arriving = stream.substr(0, cut) + std::string(bytes);
    }
    else if (mode == 2)
    {
        arriving = stream;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const std::size_t at = static_cast<std::uint8_t>(bytes[i]) % stream.size();
            arriving[at] = static_cast<char>(arriving[at] ^ bytes[i + 1]);
        }
    }
    else
    {
        arriving = stream + std::string(bytes);
    }
    // The bytes that came are the writer's up to the first that differs from its stream: B may
    // go on as the stream did, and two changes of one byte undo each other.
    while (untouched < std::min(stream.size(), arriving.size()) &&
           arriving[untouched] == stream[untouched])
        ++untouched;
    // Only the writer's messages wholly in its untouched bytes may open.
    std::size_t mayOpen = 0;
    while (mayOpen < ends.size() && ends[mayOpen] <= untouched)
        ++mayOpen;

    FrameOpener opener(key);
    std::vector<std::string> opened;
    std::string refusal;
    std::size_t next = 0;
    for (std::size_t at = 0; at < arriving.size();)
    {
        const std::size_t piece = pieces.empty()
                                      ? arriving.size()
                                      : std::max<std::size_t>(1, pieces[next++ % pieces.size()]);
        opener.feed(std::string_view(arriving).substr(at, piece));
        at += piece;
        for (;;)
        {
            std::string plain;
            std::string error;
            const FrameOpener::Read read = opener.next(plain, error);
            if (read == FrameOpener::Read::Nothing)
            {
                require(refusal.empty(), "a reader that refused stays refused");
                break;
            }
            if (read == FrameOpener::Read::Opened)
            {
                require(refusal.empty(), "a reader that refused opens nothing more");
                require(opened.size() < mayOpen, "only the writer's untouched messages open");
                require(plain == plainOf(opened.size()), "a message opens as it was sealed");
                opened.push_back(plain);
                continue;
            }
            require(isSafeLine(error), "a refusal is one safe line");
            if (refusal.empty())
                refusal = error;
            require(error == refusal, "a refusal says the same every time");
            break;
        }
    }
    if (untouched == stream.size())
        require(opened.size() == count, "the writer's whole stream opens");
    require(opener.opened() == opened.size(), "the count of messages opened");
    return 0;
}
