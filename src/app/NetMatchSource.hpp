#pragma once

#include "app/ControlSource.hpp"
#include "net/NetMatch.hpp"

#include <memory>
#include <optional>
#include <string>

/// A match over the network (NetMatch) as the session's source. Its recording's header is known
/// once the other side has joined: the two players' names and the host's rules.
class NetMatchSource : public ControlSource
{
public:
    /// Plays over `peer`, which has started listening or connecting; see NetMatch.
    NetMatchSource(std::unique_ptr<NetPeer> peer, bool botPlays, BotLevel botLevel,
                   const InputState& keys);

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override;
    float dueAfter() const override;
    void played(const GameManager& game, float seconds) override;
    bool takesKeys() const override;
    std::optional<std::string> statusLine() const override;
    std::vector<MatchNews> takeNews() override { return match.takeNews(); }
    const Match* shownMatch() const override { return match.match(); }
    std::optional<BotLevel> botLevelOf(Side side) const override { return match.botLevelOf(side); }
    std::string textToCopy() const override { return match.invite(); }
    void askForNewGame() override;
    bool wantsNewGame() const override;
    void startNewGame(const GameManager& game) override;
    std::optional<SavedTable> tableToRebuild() const override;
    void rebuilt(const GameManager& game, const SavedTable& saved) override;
    bool isCatchingUp() const override;
    bool hasUpdatesInHand() const override;
    void passEnded() override;
    /// Once connected: the match between the two players' names, the host's first, under the
    /// host's rules.
    std::optional<RecordedMatch> matchToRecord() const override;
    /// Until the other side has joined.
    bool matchNeverBegan() const override { return !match.hasBegun(); }
    std::string whyEnded() const override { return match.endedReason(); }
    void leaveMatch() override { match.leave(); }
    bool isLeaving() const override { return match.isLeaving(); }

    const NetMatch& network() const { return match; }

private:
    NetMatch match;
};
