#pragma once

#include "net/Message.hpp"
#include "net/NetPeer.hpp"

#include <cstdint>
#include <functional>
#include <string>

class NetLink;

/// Seconds a new connection has to say hello, and a joiner to be welcomed.
constexpr double kHandshakeSeconds = 10.0;

/// What the host made of a newcomer's first message.
enum class HelloAnswer
{
    Welcomed,
    Refused,
};

/// What the joiner made of the host's answer to its hello; `why` says why when it was no welcome.
struct WelcomeHeard
{
    enum class Outcome
    {
        Welcomed,
        /// Refused for good, or by a host that can never play this side: no more tries.
        Ended,
        /// Worth another try, as after a failed connection.
        TryAgain,
    };
    Outcome outcome = Outcome::Welcomed;
    std::string why;
};

/// Why the other side's versions, in its hello or welcome, keep it from playing this one: the
/// protocol's, the game's or the physics fingerprint, with theirs and ours; empty when they agree.
std::string versionMismatch(const Message& theirs, const NetSettings& ours);

/// The exchange that opens a match's connection, once the link is sealed: the joiner says hello
/// with its versions, its name and how many events of the match's stream it holds; the host
/// checks the versions and welcomes it with its own versions, rules, name and stream length, or
/// refuses it with the reason; the joiner checks the host's versions in turn. A refusal closes
/// the link; the host's refusals are printed. The code is checked by the seal itself: a joiner
/// with another code has another key, whose first message does not open (wrongCode).
class Handshake
{
public:
    /// `settings` must outlive the handshake.
    explicit Handshake(const NetSettings& settings);

    /// How many events of the match's stream this side holds: none until this is called.
    void setStreamLength(std::function<std::uint64_t()> streamLength);

    /// The joiner's side: sends the hello on `link`.
    void sayHello(NetLink& link) const;
    /// The host's side: answers a newcomer's first message on `link`, welcoming it only if it is a
    /// hello with our versions (sealed with our key, so from a joiner with our code) while no
    /// match is on and the match has not ended (`matchOver`), and, once a match has begun, with the
    /// name its joiner had then
    /// (`joinerName`, empty before), so that both sides name the joiner alike for the whole match.
    HelloAnswer answerHello(NetLink& link, const Message& hello, bool matchOn, bool matchOver,
                            const std::string& joinerName);
    /// The joiner's side: what the host's `answer` on `link` means; `rejoining` after a loss.
    WelcomeHeard hearAnswer(NetLink& link, const Message& answer, bool rejoining) const;

    /// The host's side: a newcomer's first sealed message did not open, so its code was wrong;
    /// says so and counts it.
    void wrongCode();
    /// Newcomers refused for a wrong code so far.
    int wrongCodes() const { return wrongCodesSeen; }

private:
    void refuse(NetLink& link, const std::string& text, const std::string& reason) const;

    const NetSettings& settings;
    std::function<std::uint64_t()> streamLength = [] { return std::uint64_t{0}; };
    int wrongCodesSeen = 0;
};
