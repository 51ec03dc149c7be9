/*
 * Turns message lines into length-prefixed encrypted frames and back, with one cipher stream for
 * each direction. FrameSealer makes the stream header when it is built, and the other side needs
 * it before any frame. FrameOpener buffers what feed() brings, and next() takes the header from
 * it, then at most one frame a call. The stream state at both ends moves on with each message, so
 * frames must be opened in the order they were sealed.
 */
#include "net/SealedFrames.hpp"

#include <algorithm>
#include <sodium.h>

static_assert(kStreamHeaderBytes == crypto_secretstream_xchacha20poly1305_HEADERBYTES,
              "the header of a secretstream");
static_assert(kSealBytes == crypto_secretstream_xchacha20poly1305_ABYTES,
              "what a secretstream adds to a message");

const char kUnopenedMessage[] =
    "a sealed message from the other side did not open: it was changed, dropped, reordered "
    "or replayed on the way, or sealed with another key";

struct FrameSealer::State
{
    crypto_secretstream_xchacha20poly1305_state stream;
};

struct FrameOpener::State
{
    crypto_secretstream_xchacha20poly1305_state stream;
    Key key;
};

FrameSealer::FrameSealer(const Key& key) : state(std::make_unique<State>())
{
    unsigned char header[kStreamHeaderBytes];
    crypto_secretstream_xchacha20poly1305_init_push(&state->stream, header, key.data());
    streamHeader.assign(reinterpret_cast<const char*>(header), sizeof header);
}

FrameSealer::~FrameSealer()
{
    sodium_memzero(&state->stream, sizeof state->stream);
}

std::string FrameSealer::seal(std::string_view plain)
{
    // For 10 bytes of lines sealedSize is 27, so the frame is 31 bytes long and starts with 00 00
    // 00 1b. The length counts what follows it, not its own four bytes.
    const std::size_t sealedSize = plain.size() + kSealBytes;
    std::string frame(kFrameLengthBytes + sealedSize, '\0');
    for (std::size_t i = 0; i < kFrameLengthBytes; ++i)
        frame[i] = static_cast<char>((sealedSize >> (8 * (kFrameLengthBytes - 1 - i))) & 0xff);
    crypto_secretstream_xchacha20poly1305_push(
        &state->stream, reinterpret_cast<unsigned char*>(&frame[kFrameLengthBytes]), nullptr,
        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nullptr, 0,
        crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    return frame;
}

std::string FrameSealer::sealLines(std::string_view lines)
{
    std::string frames;
    while (!lines.empty())
    {
        // As many whole lines as fit; a line longer than that, which no writer of ours makes,
        // is cut where the message is full.
        std::size_t taken = 0;
        // Moves the cut forward one line at a time. If the limit were 10, lines of 5, 5 and 3
        // bytes would take `taken` to 5, then 10, and stop at 13: one message of 10 bytes, then
        // one of 3. Text after the last newline counts as a line.
        for (;;)
        {
            const std::size_t end = lines.find('\n', taken);
            const std::size_t next = end == std::string_view::npos ? lines.size() : end + 1;
            if (next > kLongestSealed)
            {
                if (taken == 0)
                    taken = kLongestSealed;
                break;
            }
            taken = next;
            if (taken == lines.size())
                break;
        }
        frames += seal(lines.substr(0, taken));
        lines.remove_prefix(taken);
    }
    return frames;
}

FrameOpener::FrameOpener(const Key& key) : state(std::make_unique<State>())
{
    state->key = key;
}

FrameOpener::~FrameOpener()
{
    // Clears the key too, which is still held here if the header never came.
    sodium_memzero(state.get(), sizeof *state);
}

void FrameOpener::feed(std::string_view bytes)
{
    // Once refused, the stream cannot resume, so further bytes are dropped rather than piled up.
    if (refusal.empty())
        pending.append(bytes);
}

// One feed() may bring several frames, so call this until it returns something other than Opened.
// `plain` is written only on Opened, `error` only on Refused.
FrameOpener::Read FrameOpener::next(std::string& plain, std::string& error)
{
    if (refusal.empty() && !headerRead && pending.size() - readFrom >= kStreamHeaderBytes)
    {
        crypto_secretstream_xchacha20poly1305_init_pull(
            &state->stream, reinterpret_cast<const unsigned char*>(pending.data() + readFrom),
            state->key.data());
        // The stream state now holds what opening needs, so the key itself need not stay in
        // memory.
        sodium_memzero(state->key.data(), state->key.size());
        readFrom += kStreamHeaderBytes;
        headerRead = true;
    }
    if (refusal.empty() && headerRead && pending.size() - readFrom >= kFrameLengthBytes)
    {
        std::size_t sealedSize = 0;
        for (std::size_t i = 0; i < kFrameLengthBytes; ++i)
            sealedSize = sealedSize << 8 | static_cast<unsigned char>(pending[readFrom + i]);
        // Checked before the body has arrived, so that a wild length is refused at once instead of
        // being waited for. A length of 17 is allowed and opens as empty text.
        if (sealedSize < kSealBytes || sealedSize > kLongestSealed + kSealBytes)
            refusal = "a sealed message from the other side is " + std::to_string(sealedSize) +
                      " bytes long, where " + std::to_string(kSealBytes) + " to " +
                      std::to_string(kLongestSealed + kSealBytes) + " are allowed";
        else if (pending.size() - readFrom >= kFrameLengthBytes + sealedSize)
        {
            std::string opened(sealedSize - kSealBytes, '\0');
            unsigned char tag = 0;
            const auto* sealed = reinterpret_cast<const unsigned char*>(pending.data() + readFrom +
                                                                        kFrameLengthBytes);
            if (crypto_secretstream_xchacha20poly1305_pull(
                    &state->stream, reinterpret_cast<unsigned char*>(opened.data()), nullptr, &tag,
                    sealed, sealedSize, nullptr, 0) != 0 ||
                tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
                refusal = kUnopenedMessage;
            else
            {
                readFrom += kFrameLengthBytes + sealedSize;
                // Erasing moves the unread bytes forward, so it waits until the read part is at
                // least as long: of 100 buffered bytes, 40 read stay in place, while 50 read are
                // erased.
                if (readFrom >= pending.size() - readFrom)
                {
                    pending.erase(0, readFrom);
                    readFrom = 0;
                }
                ++openedCount;
                plain = std::move(opened);
                return Read::Opened;
            }
        }
    }
    if (refusal.empty())
        return Read::Nothing;
    // Swapping with an empty string gives the buffer's memory back, which clear() need not do.
    std::string().swap(pending);
    readFrom = 0;
    error = refusal;
    return Read::Refused;
}
