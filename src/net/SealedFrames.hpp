#pragma once

#include "net/Message.hpp"
#include "net/SessionKey.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// After the opening lines, each way of a connection is one crypto_secretstream_xchacha20poly1305
// stream under that way's subkey: its 24-byte header, then sealed messages, each a 4-byte
// big-endian length and that many bytes of ciphertext (the message lines sealed, and 17 bytes of
// tag and type). A message that was changed, dropped, reordered or replayed does not open; one
// cut short never comes whole, and the connection ends before it.

/// Bytes of a stream's header, and the bytes sealing adds to a message besides its length.
constexpr std::size_t kStreamHeaderBytes = 24;
constexpr std::size_t kSealBytes = 17;
constexpr std::size_t kFrameLengthBytes = 4;
/// The most bytes of lines one sealed message holds: the longest line fits in one.
constexpr std::size_t kLongestSealed = kLongestMessage;

/// The sending half of a way: seals lines under the way's subkey.
class FrameSealer
{
public:
    explicit FrameSealer(const Key& key);
    ~FrameSealer();
    FrameSealer(const FrameSealer&) = delete;
    FrameSealer& operator=(const FrameSealer&) = delete;

    /// The stream's header, sent before its first message.
    const std::string& header() const { return streamHeader; }
    /// `plain` (at most kLongestSealed bytes) sealed as the stream's next message, its length
    /// before it.
    std::string seal(std::string_view plain);
    /// Whole lines sealed in as few messages as hold them, each at most kLongestSealed bytes and
    /// ending at the end of a line; nothing for no lines.
    std::string sealLines(std::string_view lines);

private:
    struct State;
    std::unique_ptr<State> state;
    std::string streamHeader;
};

/// The receiving half of a way: takes the bytes that arrive, in pieces of any size, and opens
/// the messages in them in order. The first that does not open, or whose length is out of
/// bounds, ends it: it stays refused from then on.
class FrameOpener
{
public:
    explicit FrameOpener(const Key& key);
    ~FrameOpener();
    FrameOpener(const FrameOpener&) = delete;
    FrameOpener& operator=(const FrameOpener&) = delete;

    void feed(std::string_view bytes);

    enum class Read
    {
        Nothing,
        Opened,
        /// `error` says why, in one line.
        Refused,
    };
    /// Opens the next whole message into `plain`.
    Read next(std::string& plain, std::string& error);
    /// Messages opened so far.
    std::uint64_t opened() const { return openedCount; }

private:
    struct State;
    std::unique_ptr<State> state;
    std::string pending;
    std::size_t readFrom = 0;
    bool headerRead = false;
    std::string refusal;
    std::uint64_t openedCount = 0;
};

/// What every refusal of a message that does not open says.
extern const char kUnopenedMessage[];
