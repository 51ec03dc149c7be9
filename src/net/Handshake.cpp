/*
 * Opens a match's connection by comparing the two sides' versions. The joiner calls sayHello, the
 * host gives the message it gets to answerHello, and the joiner gives the reply to hearAnswer,
 * which decides between playing, giving up and trying again. A welcome leaves the link open; each
 * other result here closes it. The refusal texts are part of the exchange, since the joiner
 * recognises one of them by its exact wording.
 */
#include "net/Handshake.hpp"

#include "common/Printable.hpp"
#include "net/NetLink.hpp"

#include <iostream>
#include <utility>

namespace
{
/// What the host answers a player with the right code while its match's connection is live.
constexpr char kMatchOnRefusal[] = "a match is already on";
/// What it answers one once the match has ended, abandoned or closed: it takes no one back.
constexpr char kMatchOverRefusal[] = "the match is over";
} // namespace

std::string versionMismatch(const Message& theirs, const NetSettings& ours)
{
    // Only the first difference is reported, the protocol's before the game's and the
    // fingerprint's.
    if (theirs.protocol != kProtocolVersion)
        return "protocol version " + std::to_string(theirs.protocol) + " against ours, " +
               std::to_string(kProtocolVersion);
    if (theirs.version != ours.version)
        return "game version " + theirs.version + " against ours, " + ours.version;
    if (theirs.fingerprint != ours.fingerprint)
        return "physics fingerprint " + hexText(theirs.fingerprint, kHashDigits) +
               " against ours, " + hexText(ours.fingerprint, kHashDigits);
    return {};
}

Handshake::Handshake(const NetSettings& settings) : settings(settings) {}

void Handshake::setStreamLength(std::function<std::uint64_t()> length)
{
    streamLength = std::move(length);
}

void Handshake::sayHello(NetLink& link) const
{
    // The stream's length is asked for at each sending, so a joiner coming back reports what it
    // holds by then.
    link.send(helloMessage(kProtocolVersion, settings.version, settings.fingerprint, streamLength(),
                           settings.name));
}

HelloAnswer Handshake::answerHello(NetLink& link, const Message& hello, bool matchOn,
                                   bool matchOver, const std::string& joinerName)
{
    if (hello.kind != MessageKind::Hello)
    {
        refuse(link, "expected hello", "no hello");
        return HelloAnswer::Refused;
    }
    const std::string mismatch = versionMismatch(hello, settings);
    if (!mismatch.empty())
    {
        std::cout << "Refused a player: " << mismatch << std::endl;
        // The joiner reads this from the host's side: in "different game version 1.2 against ours,
        // 1.3" the 1.2 is the joiner's.
        refuse(link, "different " + mismatch, "refused");
        return HelloAnswer::Refused;
    }
    // Tested before matchOn: if both hold, the joiner must hear that the match is over, since a
    // returning one answers the other text by trying again.
    if (matchOver)
    {
        std::cout << "Refused a player: the match is over" << std::endl;
        refuse(link, kMatchOverRefusal, "refused");
        return HelloAnswer::Refused;
    }
    if (matchOn)
    {
        std::cout << "Refused a player: a match is on" << std::endl;
        refuse(link, kMatchOnRefusal, "refused");
        return HelloAnswer::Refused;
    }
    // Before a match has begun joinerName is empty and any name passes; afterwards it must be
    // equal to the letter.
    if (!joinerName.empty() && hello.name != joinerName)
    {
        std::cout << "Refused a player: the name " << printable(hello.name) << ", where "
                  << printable(joinerName) << " began the match" << std::endl;
        refuse(link, "the match's joiner is " + joinerName, "refused");
        return HelloAnswer::Refused;
    }
    link.send(welcomeMessage(kProtocolVersion, settings.version, settings.fingerprint,
                             settings.rules, streamLength(), settings.name));
    return HelloAnswer::Welcomed;
}

WelcomeHeard Handshake::hearAnswer(NetLink& link, const Message& answer, bool rejoining) const
{
    if (answer.kind == MessageKind::Welcome)
    {
        const std::string mismatch = versionMismatch(answer, settings);
        if (mismatch.empty())
            return {WelcomeHeard::Outcome::Welcomed, {}};
        link.close("refused");
        return {WelcomeHeard::Outcome::Ended, "the host has a different " + mismatch};
    }
    // The wording must equal the host's constant exactly, or a returning joiner would give up. A
    // joiner that is not returning gets the same text but falls through to the next case, which
    // ends its tries.
    if (answer.kind == MessageKind::Refuse && rejoining && answer.text == kMatchOnRefusal)
    {
        // Coming back before the host has seen the old connection go: it will within
        // kSilenceSeconds, so this side tries again.
        link.close("refused");
        return {WelcomeHeard::Outcome::TryAgain, "the host still holds the old connection"};
    }
    if (answer.kind == MessageKind::Refuse)
    {
        link.close("refused");
        return {WelcomeHeard::Outcome::Ended, "the host refused: " + printable(answer.text)};
    }
    // Any other kind of message is no verdict from the host, so another try is allowed.
    link.close("no welcome");
    return {WelcomeHeard::Outcome::TryAgain, "the host did not welcome us"};
}

void Handshake::wrongCode()
{
    // Only counts and prints; nothing here stops at kMostWrongCodes, so acting on the limit is up
    // to whoever reads wrongCodes().
    ++wrongCodesSeen;
    std::cout << "Refused a player: wrong code (" << wrongCodesSeen << " of " << kMostWrongCodes
              << ")" << std::endl;
}

void Handshake::refuse(NetLink& link, const std::string& text, const std::string& reason) const
{
    // Sent before the close, while the link can still carry it. The other side gets `text`;
    // `reason` goes to the close alone.
    link.send(refuseMessage(text));
    link.close(reason);
}
