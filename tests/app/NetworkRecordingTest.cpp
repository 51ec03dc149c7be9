// A network match's recording replayed as main replays it: the match between the recorded names
// and rules, with each rebuilt table put on a fresh game at its place among the updates.

#include "app/CommandLine.hpp"
#include "app/MatchSource.hpp"
#include "app/PlayOptions.hpp"
#include "app/Recorder.hpp"
#include "app/ReplayFile.hpp"
#include "app/ReplayWriter.hpp"
#include "game/GameManager.hpp"
#include "game/InputState.hpp"
#include "game/TableState.hpp"
#include "match/RulesByName.hpp"
#include "support/CoutCapture.hpp"
#include "support/PlayedGame.hpp"
#include "support/TemporaryDirectory.hpp"

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// Measured update lengths as main passes them: a little over 1/60 s, uneven.
const float kLengths[] = {1.0f / 58.37f, 1.0f / 59.93f, 1.0f / 50.03f, 1.0f / 42.71f,
                          1.0f / 59.51f, 1.0f / 56.29f, 1.0f / 58.83f, 1.0f / 32.17f};
/// Updates of the recording, and the one before which the table is rebuilt: mid-break, with
/// the balls running.
constexpr std::size_t kUpdates = 1500;
constexpr std::size_t kRebuildAt = 130;

const std::array<std::string, 2> kNames = {"Sam", "Ann B"};

/// A break: the aim turned for `aimUpdates`, then Space held from update 30 to 90, then no key.
std::vector<UpdateInput> breakUpdates(std::size_t aimUpdates, float aimDelta)
{
    std::vector<UpdateInput> updates(kUpdates);
    for (std::size_t i = 0; i < kUpdates; ++i)
    {
        updates[i].seconds = kLengths[i % std::size(kLengths)];
        updates[i].aimDelta = i < aimUpdates ? aimDelta : 0.0f;
        updates[i].spaceHeld = i >= 30 && i < 90;
    }
    return updates;
}

MatchSides namedSides()
{
    MatchSides sides;
    sides.names = kNames;
    return sides;
}

/// A match between kNames on `game`, the first side breaking, as a replay starts it.
std::unique_ptr<Match> startMatch(const GameManager& game)
{
    return std::make_unique<Match>(game, namedSides(), Side::First, makeRules(kRaceRules));
}

/// Plays `updates` from `first` to `last` on `game`, the match reading each, as main does.
void playRange(GameManager& game, Match& match, const std::vector<UpdateInput>& updates,
               std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i)
    {
        game.play(updates[i]);
        match.afterUpdate(game, updates[i].seconds);
    }
}

/// The table and match another side saved after `updates` up to kRebuildAt: the one that stands
/// when the two sides' tables differ.
SavedTable otherSidesTable(const std::vector<UpdateInput>& updates)
{
    const CoutCapture quiet;
    GameManager game;
    const std::unique_ptr<Match> match = startMatch(game);
    playRange(game, *match, updates, 0, kRebuildAt);
    return SavedTable{saveTable(game), match->saveState()};
}

RecordedMatch networkMatch()
{
    RecordedMatch match;
    match.mode = MatchMode::VersusPlayer;
    match.networkNames = kNames;
    return match;
}

/// What a game prints and where its table ends when `updates` are played up to `rebuildAt`,
/// the game is then rebuilt from `saved` and the rest are played: worked out with the game and
/// the match alone, as two sides rebuilding from one table do.
struct Reference
{
    std::vector<std::string> lines;
    std::string table;
    std::string match;
};

Reference referenceRun(const std::vector<UpdateInput>& updates, const SavedTable& saved,
                       std::size_t rebuildAt)
{
    const CoutCapture output;
    auto played = std::make_unique<GameManager>();
    std::unique_ptr<Match> match = startMatch(*played);
    playRange(*played, *match, updates, 0, rebuildAt);

    played.reset();
    GameManager rebuilt;
    {
        // A rebuilt match goes on from the saved state, without starting again.
        const CoutCapture quiet;
        match = startMatch(rebuilt);
    }
    EXPECT_EQ(restoreTable(rebuilt, saved.table), "");
    EXPECT_EQ(match->restoreState(saved.match), "");
    playRange(rebuilt, *match, updates, rebuildAt, updates.size());
    return Reference{output.lines(), saveTable(rebuilt), match->saveState()};
}

/// A match over the network, as far as a recorder sees it: it names its match and plays once
/// it has connected. The match itself is a real one, its sides the players' keys.
class ConnectingMatch : public ControlSource
{
public:
    ConnectingMatch(const GameManager& game, const InputState& keys)
        : match(game, namedSides(), Side::First, keys, MatchBots{}, kRaceRules)
    {
    }

    std::optional<UpdateInput> nextUpdate(float elapsedSeconds, const GameManager& game) override
    {
        return connected ? match.nextUpdate(elapsedSeconds, game) : std::nullopt;
    }
    void played(const GameManager& game, float seconds) override { match.played(game, seconds); }
    std::optional<SavedTable> tableToRebuild() const override { return differed; }
    void rebuilt(const GameManager& game, const SavedTable& saved) override
    {
        differed.reset();
        match.rebuilt(game, saved);
    }
    std::optional<RecordedMatch> matchToRecord() const override
    {
        return connected ? std::optional<RecordedMatch>(networkMatch()) : std::nullopt;
    }

    bool connected = false;
    /// The other side's table, once the tables have differed, until the game is rebuilt.
    std::optional<SavedTable> differed;

private:
    MatchSource match;
};

class NetworkRecording : public ::testing::Test
{
protected:
    /// The game replaying the recording at `path`, as main opens and plays it.
    std::unique_ptr<PlayedGame> replayOf(const std::string& path, ReplayReading& reading)
    {
        const char* const arguments[] = {"velmora", "--replay", path.c_str()};
        const CommandLine commandLine = parseCommandLine(3, arguments);
        std::optional<PlayOptions> options = openPlayFiles(commandLine);
        if (!options)
        {
            ADD_FAILURE() << "the recording " << path << " was refused";
            return nullptr;
        }
        reading = readReplay(path);
        auto game = std::make_unique<PlayedGame>(
            [&](const GameManager& table)
            { return makeControlSource(std::move(*options), table, keys); });
        game->replay(reading.updates);
        return game;
    }

    sf::Context context;
    TemporaryDirectory directory;
    InputState keys;
};
} // namespace

TEST_F(NetworkRecording, ARebuiltTableReplaysAtItsUpdateAndTheMatchGoesOnBetweenTheRecordedNames)
{
    // This side's break, and the other side's table after a break aimed elsewhere.
    const std::vector<UpdateInput> updates = breakUpdates(12, kAimStep);
    const SavedTable saved = otherSidesTable(breakUpdates(25, -kAimStep));

    const std::string path = directory.path("network.replay");
    {
        ReplayWriter writer(path, replayHeader(networkMatch()));
        ASSERT_TRUE(writer.isOpen()) << writer.error();
        for (std::size_t i = 0; i < updates.size(); ++i)
        {
            if (i == kRebuildAt)
            {
                ASSERT_TRUE(writer.writeRebuild(saved));
            }
            ASSERT_TRUE(writer.write(updates[i]));
        }
        ASSERT_TRUE(writer.close());
    }

    ReplayReading reading;
    const std::unique_ptr<PlayedGame> replayed = replayOf(path, reading);
    ASSERT_NE(replayed, nullptr);
    ASSERT_EQ(reading.rebuilds.size(), 1u);
    EXPECT_EQ(reading.rebuilds[0].afterUpdates, kRebuildAt);

    const Reference expected = referenceRun(updates, saved, kRebuildAt);
    EXPECT_EQ(saveTable(replayed->game()), expected.table);
    EXPECT_EQ(replayed->lines(), expected.lines);
    // The match went on from the saved state between the recorded names: a visit ended after the
    // rebuild and the next began, named as the match named them.
    const std::vector<std::string> lines = replayed->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Visit 1: Sam to play"), lines.end());
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.rfind("Visit 2: ", 0) == 0; }),
              lines.end());

    // The comparison tells a rebuild one update early or late from the right one.
    for (const std::size_t wrongPlace : {kRebuildAt - 1, kRebuildAt + 1})
    {
        EXPECT_NE(referenceRun(updates, saved, wrongPlace).table, expected.table)
            << "a rebuild before update " << wrongPlace;
    }
}

TEST_F(NetworkRecording, ARecorderWritesTheHeaderTheMatchNamesOnceConnectedAndEachRebuild)
{
    const std::string path = directory.path("recorded.replay");
    const SavedTable saved = otherSidesTable(breakUpdates(25, -kAimStep));
    constexpr long kAfterRebuild = 400;
    std::vector<std::string> playedLines;
    GameState played;
    {
        ConnectingMatch* connecting = nullptr;
        PlayedGame live(
            [&](const GameManager& game)
            {
                auto made = std::make_unique<ConnectingMatch>(game, keys);
                connecting = made.get();
                return std::make_unique<Recorder>(
                    std::move(made), std::make_unique<ReplayWriter>(path, std::nullopt));
            });
        // Waiting for the other side: nothing to play, and nothing in the file yet.
        EXPECT_FALSE(live.source().nextUpdate(1.0f, live.game()));
        EXPECT_EQ(readWholeFile(path), "");

        connecting->connected = true;
        EXPECT_TRUE(live.source().matchToRecord().has_value()) << "a recorder passes it on";
        // This side's keys: Space held for a second, a break.
        const auto length = [](long update) { return kLengths[update % std::size(kLengths)]; };
        live.play(
            length,
            [&](long update)
            {
                if (update == 30)
                    keys.press(sf::Keyboard::Space);
                if (update == 90)
                    keys.release(sf::Keyboard::Space);
                return true;
            },
            kRebuildAt);
        // The tables differed: the game is rebuilt from the other side's, as main rebuilds it.
        connecting->differed = saved;
        live.play(
            length, [](long) { return true; }, kAfterRebuild);
        ASSERT_TRUE(live.source().finish());
        playedLines = live.lines();
        played = live.state();
    }

    const std::string text = readWholeFile(path);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "velmora-replay 2 network rules race names 3 Sam 5 Ann B");
    ReplayReading reading;
    const std::unique_ptr<PlayedGame> replayed = replayOf(path, reading);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(reading.updates.size(), kRebuildAt + kAfterRebuild);
    ASSERT_EQ(reading.rebuilds.size(), 1u);
    EXPECT_EQ(reading.rebuilds[0].afterUpdates, kRebuildAt);
    EXPECT_EQ(reading.rebuilds[0].saved.table, saved.table);
    EXPECT_EQ(reading.rebuilds[0].saved.match, saved.match);

    // Replayed, it ends where the match ended, with the same lines.
    EXPECT_EQ(replayed->lines(), playedLines);
    const GameState state = replayed->state();
    EXPECT_TRUE(isBitIdentical(played, state)) << firstDifference(played, state);
}
