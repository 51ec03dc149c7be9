#pragma once

#include "bot/BotLevel.hpp"
#include "game/UpdateText.hpp"
#include "match/Match.hpp"
#include "match/RulesByName.hpp"
#include "match/SavedTable.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text of a recording, one line at a time: a header line, then one line per update
// (formatUpdateLine). A file holds them one after the other; the lines need no file around them.

/// The first line of a recording of the game without a match: the format's name and version.
inline constexpr char kReplayHeader[] = "velmora-replay 1";
/// How the first line of a recording of a match over the network begins. It is a later version
/// because such a recording may hold rebuilt tables, which games before it cannot replay.
inline constexpr char kNetworkReplayHeader[] = "velmora-replay 2 network";
/// The version of a recording whose aims may be any angle (AimRange::AnyAngle), rather than the
/// keys' steps only: its header is that of version 1 or 2 with this version in place of theirs,
/// as in "velmora-replay 3 match bot hard" or "velmora-replay 3 network rules race names ...".
inline constexpr char kAnyAimVersion = '3';
/// Where the version stands in every header: after "velmora-replay ".
inline constexpr std::size_t kVersionAt = 15;
/// How a line of a recording that rebuilds the game, rather than updating it, begins; the saved
/// table follows (savedTableText). Only recordings of network matches hold such lines.
inline constexpr char kRebuildWord[] = "rebuild ";
/// What a match recording says of its match: who played, how strong the bot was, and the rules.
struct RecordedMatch
{
    MatchMode mode = MatchMode::VersusBot;
    /// Meaningless when no bot plays.
    BotLevel level = BotLevel::Normal;
    /// The name of the rules; a recording that names none was played as a race.
    std::string rules = kDefaultRules;
    /// The players' names of a match over the network, the host's (the first side's) first;
    /// none for a match at this computer. Such a match replays between these names with no bot,
    /// `mode` being two players.
    std::optional<std::array<std::string, 2>> networkNames = std::nullopt;
};

/// A rebuilt table in a recording: the game is rebuilt from `saved` once `afterUpdates` of the
/// recording's updates have been played.
struct RecordedRebuild
{
    std::size_t afterUpdates = 0;
    SavedTable saved;
};

/// The first line of a recording: kReplayHeader, followed for a match by " match" and its mode,
/// "bot LEVEL" (a player against the bot), "player" (two players) or "bots LEVEL" (the bot on
/// both sides), LEVEL being "easy", "normal" or "hard", and for rules other than the race by
/// " rules " and their name, as in "velmora-replay 1 match bot hard rules eight-ball". A race
/// names no rules, as recordings did before there were others. A match over the network is
/// kNetworkReplayHeader, " rules " and the name of its rules, " names", then each player's name,
/// the host's first, as its length in bytes, a space and the name, as in
/// "velmora-replay 2 network rules race names 3 Sam 8 Player 2": a name may hold spaces.
/// With `aims` AimRange::AnyAngle, the version is kAnyAimVersion instead.
std::string replayHeader(const std::optional<RecordedMatch>& match,
                         AimRange aims = AimRange::KeySteps);
/// Reads `line`, a first line without its newline (a carriage return at its end is allowed), as
/// replayHeader writes it; a match it names goes into `match`. Returns what is wrong with the
/// line in one line of text, or an empty string when it is a header this game reads.
std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match);
/// As above, and sets `aims` to the aims the recording's updates may hold: AnyAngle for a header
/// of version kAnyAimVersion, KeySteps for the others.
std::string parseReplayHeader(std::string_view line, std::optional<RecordedMatch>& match,
                              AimRange& aims);
/// Whether a recording whose header names `match` may hold rebuilt tables: a network match's.
bool holdsRebuilds(const std::optional<RecordedMatch>& match);

/// `saved` as a line of a recording, without its newline: kRebuildWord, then savedTableText.
std::string formatRebuildLine(const SavedTable& saved);
/// Reads the rebuilt table on `line`, a line without its newline that begins with kRebuildWord,
/// into `saved`. The saved text must read as parseSavedTable reads it, and hold a table and a
/// match; whether a game takes them is for restoreTable and Match::restoreState to say. Returns
/// what is wrong in one line of text that repeats none of the line, or an empty string; `saved`
/// is changed only then.
std::string parseRebuildLine(std::string_view line, SavedTable& saved);
