/*
 * Exercises the text form of recorded play in both directions: the line for one update, the header
 * that opens a recording, and the line for a rebuilt table. The format functions turn a value into
 * text. The parse functions return an empty string on success or a message on refusal, and hand
 * the value back through a reference argument. Most tests walk a table of cases, comparing whole
 * messages or their beginnings, and check that a refused line leaves the caller's value as it was.
 * The tests share no state, so they can run in any order.
 */
#include "app/ReplayFormat.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

namespace
{
// Gives the float's bytes as an integer, so that a comparison is stricter than ==. For example
// 0.0f == -0.0f holds, yet their bits differ in the sign. Copying with memcpy is well defined,
// while reading the float through an integer pointer would break the aliasing rules.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

TEST(ReplayFormat, ReadsOneLineOnItsOwnAndWritesItBackAsTheSameFloatsBitForBit)
{
    UpdateInput update;
    // The fields run in the order length, Space, move x, move y, rotation, aim delta. Here that
    // gives 0.0166666675 s, Space held, a move of (1, -1), rotation -5 and aim 0.025.
    ASSERT_EQ(parseUpdateLine("0.0166666675 1 1 -1 -5 0.025", update), "");
    EXPECT_EQ(bitsOf(update.seconds), bitsOf(kUpdateInterval));
    EXPECT_TRUE(update.spaceHeld);
    EXPECT_EQ(update.move, b2Vec2(1.0f, -1.0f));
    EXPECT_EQ(update.rotation, -5.0f);
    EXPECT_EQ(bitsOf(update.aimDelta), bitsOf(0.025f));
    // The two floats are written differently. The length keeps nine significant digits, which is
    // enough to recover any float, while the aim comes out as 0.025 and not as 0.0250000004.
    // Changing either would alter the text of recordings, even if the values still read back.
    EXPECT_EQ(formatUpdateLine(update), "0.0166666675 1 1 -1 -5 0.025");

    // Update lengths are measured times: any float from a millisecond to a stall of hours must
    // come back identical.
    std::mt19937 random(7);
    // Drawing the exponent evenly, and not the length itself, gives short and long updates the
    // same share of the draws. 10^-2.99 is about 0.00102 and 10^4.9 about 79433, so each draw
    // stays inside the accepted range of 0.001 to 86400 s. Widening the exponents past those
    // limits would make the parser refuse lines.
    std::uniform_real_distribution<float> exponent(-2.99f, 4.9f);
    for (int i = 0; i < 2000; ++i)
    {
        // The copy keeps the valid controls read above, so only the length varies from one round
        // to the next.
        UpdateInput written = update;
        written.seconds = std::pow(10.0f, exponent(random));
        UpdateInput read;
        ASSERT_EQ(parseUpdateLine(formatUpdateLine(written), read), "") << "update " << i;
        ASSERT_EQ(bitsOf(read.seconds), bitsOf(written.seconds)) << "update " << i;
    }
}

// Each refused line is matched against its whole message, so a change of wording shows up here.
// The split into fields, the reading of a number and the check of its range have separate
// messages: 1e60 is beyond the largest float and is "out of range", whereas inf does read as a
// number and is then refused for not being finite. A stray newline becomes part of the sixth field
// and is quoted as \x0a, which keeps the message on one line.
TEST(ReplayFormat, SaysWhatIsWrongWithALineNamingTheValuesTheKeysGive)
{
    const struct
    {
        const char* line;
        /// The whole message, as it must read.
        const char* error;
    } cases[] = {
        {"", "the line is empty; an update is 6 fields separated by single spaces"},
        {"0.02 0 0 0 0", "expected 6 fields separated by single spaces, found 5"},
        {"0.02  0 0 0 0 0", "fields must be separated by single spaces"},
        {"fast 0 0 0 0 0", "the length is not a number: \"fast\""},
        {"1e60 0 0 0 0 0", "the length is out of range: \"1e60\""},
        {"inf 0 0 0 0 0", "the length must be finite, found inf"},
        {"0.0005 0 0 0 0 0", "the length must be at least 0.001 s, found 0.0005"},
        {"90000 0 0 0 0 0", "the length must be at most 86400 s (one day), found 90000"},
        {"0.02 2 0 0 0 0", "Space must be 0 or 1, found 2"},
        {"0.02 0 0.5 0 0 0", "move x must be -1, 0 or 1, found 0.5"},
        {"0.02 0 0 -2 0 0", "move y must be -1, 0 or 1, found -2"},
        {"0.02 0 0 0 3 0", "rotation must be -5, 0 or 5, found 3"},
        {"0.02 0 0 0 0 0.05", "the aim delta must be -0.025, 0 or 0.025, found 0.05"},
        // A line is given without its newline.
        {"0.02 0 0 0 0 0\n", "the aim delta is not a number: \"0\\x0a\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        UpdateInput update;
        // 0.5 is a length that none of the cases holds. A parser that stored fields as it went
        // would leave 0.02 here when a later field was refused, and the last check would catch it.
        update.seconds = 0.5f;
        EXPECT_EQ(parseUpdateLine(c.line, update), c.error);
        EXPECT_EQ(update.seconds, 0.5f) << "a refused line changes nothing";
    }
}

// Runs one table both ways: the value must give the header, and the header must give the value
// back. A new mode, level or rules name belongs in this table, as recordings depend on the exact
// words.
TEST(ReplayFormat, AHeaderNamesTheMatchItsBotsLevelAndItsRulesAndReadsBackAsWritten)
{
    const struct
    {
        // An empty optional stands for a recording without a match, whose header is the bare name
        // and version.
        std::optional<RecordedMatch> match;
        const char* header;
    } cases[] = {
        {std::nullopt, "velmora-replay 1"},
        {RecordedMatch{MatchMode::VersusBot, BotLevel::Easy}, "velmora-replay 1 match bot easy"},
        {RecordedMatch{MatchMode::VersusPlayer, BotLevel::Normal}, "velmora-replay 1 match player"},
        {RecordedMatch{MatchMode::BotAgainstBot, BotLevel::Hard},
         "velmora-replay 1 match bots hard"},
        {RecordedMatch{MatchMode::VersusBot, BotLevel::Hard, "eight-ball"},
         "velmora-replay 1 match bot hard rules eight-ball"},
        {RecordedMatch{MatchMode::VersusPlayer, BotLevel::Normal, "eight-ball"},
         "velmora-replay 1 match player rules eight-ball"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(replayHeader(c.match), c.header);
        // A line taken from a file with Windows line endings still has its carriage return once it
        // is split at the newline, so the header must read the same with one at its end.
        for (const std::string& line : {std::string(c.header), std::string(c.header) + "\r"})
        {
            std::optional<RecordedMatch> match;
            ASSERT_EQ(parseReplayHeader(line, match), "");
            ASSERT_EQ(match.has_value(), c.match.has_value());
            // Both optionals are empty at this point, so the comparisons below would dereference
            // nothing.
            if (!c.match)
                continue;
            EXPECT_EQ(match->mode, c.match->mode);
            // For the cases that give no rules, this checks that a header without them reads back
            // as the rules a RecordedMatch starts with.
            EXPECT_EQ(match->rules, c.match->rules);
            // The header of a two-player match has no word for a level, so there is nothing to
            // read back and the level is not compared.
            if (c.match->mode != MatchMode::VersusPlayer)
            {
                EXPECT_EQ(match->level, c.match->level);
            }
        }
    }

    // A race may be named too, though the game writes its recordings without the rules, as they
    // were written before there were others.
    std::optional<RecordedMatch> race;
    ASSERT_EQ(parseReplayHeader("velmora-replay 1 match bots easy rules race", race), "");
    ASSERT_TRUE(race.has_value());
    EXPECT_EQ(race->rules, "race");
    // In turn: rules that are not known, the word "rules" with no name after it, no mode before
    // the rules, and a rules name without the word "rules" in front.
    for (const char* unknown :
         {"velmora-replay 1 match bot easy rules snooker", "velmora-replay 1 match player rules",
          "velmora-replay 1 match rules eight-ball", "velmora-replay 1 match bot easy eight-ball"})
    {
        std::optional<RecordedMatch> refused;
        EXPECT_NE(parseReplayHeader(unknown, refused).find("not a match this game knows"),
                  std::string::npos)
            << unknown;
        EXPECT_FALSE(refused.has_value()) << unknown;
    }

    // One optional goes through both refusals and must still be empty at the end. A header with
    // the right name but another version gets a message about the version, and any other first
    // line is told that it is not a replay.
    std::optional<RecordedMatch> none;
    EXPECT_EQ(parseReplayHeader("velmora-replay 2", none),
              "version 2 cannot be read; this game reads version 1");
    EXPECT_EQ(parseReplayHeader("P6 1200 900 255", none),
              "not a replay: the first line must be \"velmora-replay 1\"");
    EXPECT_FALSE(none.has_value());
}

// Each name is preceded by its length, so the reader takes that many bytes and does not look for a
// space or a word. In "13 x names 3 Sam 16 7 rules race 8 x" it takes 13 bytes, "x names 3 Sam",
// then one space, then 16 bytes, "7 rules race 8 x". Searching for "names" or splitting at spaces
// would cut such names apart.
TEST(ReplayFormat, ANetworkMatchsHeaderNamesItsRulesAndBothPlayersWhateverTheirNamesHold)
{
    const struct
    {
        const char* rules;
        std::array<std::string, 2> names;
        const char* header;
    } cases[] = {
        {"race",
         {"Player 1", "Player 2"},
         "velmora-replay 2 network rules race names 8 Player 1 8 Player 2"},
        {"eight-ball", {"Sam", "A"}, "velmora-replay 2 network rules eight-ball names 3 Sam 1 A"},
        // Names that hold the header's own words, digits and spaces read back whole.
        {"race",
         {"x names 3 Sam", "7 rules race 8 x"},
         "velmora-replay 2 network rules race names 13 x names 3 Sam 16 7 rules race 8 x"},
        {"race",
         {"\"quoted\\\" 1", "~!@#$%^&*()_+{}|"},
         "velmora-replay 2 network rules race names 11 \"quoted\\\" 1 16 ~!@#$%^&*()_+{}|"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.header);
        // Only the rules and the names are filled in. It is the presence of networkNames that
        // turns the header into a network one and makes holdsRebuilds true.
        RecordedMatch written;
        written.rules = c.rules;
        written.networkNames = c.names;
        EXPECT_EQ(replayHeader(written), c.header);
        EXPECT_TRUE(holdsRebuilds(written));
        for (const std::string& line : {std::string(c.header), std::string(c.header) + "\r"})
        {
            std::optional<RecordedMatch> match;
            ASSERT_EQ(parseReplayHeader(line, match), "");
            ASSERT_TRUE(match.has_value());
            // Stops the test before the names are dereferenced below.
            ASSERT_TRUE(match->networkNames.has_value());
            EXPECT_EQ(*match->networkNames, c.names);
            EXPECT_EQ(match->rules, c.rules);
            EXPECT_EQ(match->mode, MatchMode::VersusPlayer) << "after the recording, two players";
        }
    }
    // Recordings of games at this computer hold no rebuilds.
    EXPECT_FALSE(holdsRebuilds(std::nullopt));
    EXPECT_FALSE(holdsRebuilds(RecordedMatch{MatchMode::VersusPlayer, BotLevel::Normal}));

    const std::string network = "velmora-replay 2 network";
    // Most of these break the agreement between a length and its name. With "4 Sam 3 Ann" the four
    // bytes are "Sam " and the next is 3, not the separating space; with "2 Sam" they are "Sa" and
    // the next is m. The length itself must be plain digits, so 03 and +3 are refused, as is a
    // number too large for an integer. Nothing may follow the second name, not even a space.
    for (const std::string& refused : {
             network,
             network + " rules race",
             network + " rules race names",
             network + " rules race names 3 Sam",
             network + " rules snooker names 3 Sam 3 Ann",
             network + " rules race names 3 Sam 3 Ann ",
             network + " rules race names 3 Sam 3 Ann 3 Bob",
             network + " rules race names 4 Sam 3 Ann",
             network + " rules race names 2 Sam 3 Ann",
             network + " rules race names 03 Sam 3 Ann",
             network + " rules race names +3 Sam 3 Ann",
             network + " rules race names 3 Sam  3 Ann",
             network + " rules race names 0  3 Ann",
             // No name begins or ends with a space, is longer than 16 or holds a control byte.
             network + " rules race names 4  Sam 3 Ann",
             network + " rules race names 4 Sam  3 Ann",
             network + " rules race names 17 Seventeen letters 3 Ann",
             network + " rules race names 3 S\tm 3 Ann",
             network + " rules race names 99999999999999999999 Sam 3 Ann",
             network + "  rules race names 3 Sam 3 Ann",
             network + " names 3 Sam 3 Ann rules race",
         })
    {
        std::optional<RecordedMatch> match;
        const std::string wrong = parseReplayHeader(refused, match);
        // rfind with position 0 tests how the message begins: it looks at the start only and gives
        // 0 or npos. What follows that beginning is left open here.
        EXPECT_EQ(wrong.rfind("not a network match this game knows: the first line must be "
                              "\"velmora-replay 2 network rules RULES names\"",
                              0),
                  0u)
            << refused << ": " << wrong;
        EXPECT_EQ(wrong.find('\n'), std::string::npos);
        EXPECT_FALSE(match.has_value()) << refused;
    }
    // Version 2 is a network match's alone.
    for (const char* later : {"velmora-replay 2 match player", "velmora-replay 2 networks"})
    {
        std::optional<RecordedMatch> match;
        EXPECT_EQ(parseReplayHeader(later, match).rfind("version 2 ", 0), 0u) << later;
    }
}

// The line is "rebuild ", the table's length, a space, then the table and the match with nothing
// between them. Here the length is 24, so the reader takes 24 bytes as the table and the rest, "3
// match 2 race", as the match. Without the length, the 3 could not be told from the end of the
// table.
TEST(ReplayFormat, ARebuildLineHoldsASavedTableAndMatchAndReadsBackAsWritten)
{
    // A saved table with every byte a text of it may hold, and the table's length in front so
    // that the match may begin with anything.
    const SavedTable saved{"table 1 bodies 0 ~ \"x\\y\"", "3 match 2 race"};
    const std::string line = formatRebuildLine(saved);
    EXPECT_EQ(line, "rebuild 24 table 1 bodies 0 ~ \"x\\y\"3 match 2 race");
    SavedTable read;
    ASSERT_EQ(parseRebuildLine(line, read), "");
    EXPECT_EQ(read.table, saved.table);
    EXPECT_EQ(read.match, saved.match);

    // Unlike a header, this line may not end in a carriage return. A length of 50 with 5 bytes
    // left does not fit, and a length of 5 that uses up the text leaves no match. The overlong
    // case is a run of sevens without a space, so it also lacks a proper length; the message about
    // its size has to win.
    const struct
    {
        std::string line;
        std::string error;
    } cases[] = {
        {"rebuild", "a rebuilt table's line begins with \"rebuild \""},
        {"rebuild 5 tablematch\r", "the rebuilt table cannot be read: the saved table holds a "
                                   "byte that is not printable"},
        {"rebuild table", "the rebuilt table cannot be read: the saved table does not begin "
                          "with its length and a space"},
        {"rebuild 50 table", "the rebuilt table cannot be read: the saved table's length does "
                             "not fit the text"},
        {"rebuild 5 table", "the rebuilt table holds no match"},
        {"rebuild " + std::string(kLongestSavedTable + 1, '7'),
         "the rebuilt table cannot be read: the saved table is longer than " +
             std::to_string(kLongestSavedTable) + " bytes"},
    };
    for (const auto& c : cases)
    {
        // The overlong case would otherwise print more than kLongestSavedTable characters in each
        // failure.
        SCOPED_TRACE(c.line.substr(0, 40));
        SavedTable untouched{"before", "before"};
        EXPECT_EQ(parseRebuildLine(c.line, untouched), c.error);
        EXPECT_EQ(untouched.table, "before") << "a refused line changes nothing";
    }
}

// The same line is read under both aim ranges: AnyAngle must give the aim back exactly, and the
// default range must refuse it.
TEST(ReplayFormat, ALineOfAnyAimReadsEveryFiniteAngleWithinPiExactlyAndStillRefusesTheRest)
{
    // Fine aims, the mouse's and the largest either way come back bit for bit.
    for (float aim : {0.0025f, -0.0025f, 0.0123456789f, -1.0e-7f, 1.5707964f, kLargestAimDelta,
                      -kLargestAimDelta, std::nextafter(0.025f, 1.0f)})
    {
        UpdateInput written;
        written.seconds = kUpdateInterval;
        written.aimDelta = aim;
        const std::string line = formatUpdateLine(written);
        SCOPED_TRACE(line);
        UpdateInput read;
        ASSERT_EQ(parseUpdateLine(line, read, AimRange::AnyAngle), "");
        EXPECT_EQ(bitsOf(read.aimDelta), bitsOf(aim));
        // The text after the last space is the aim as it was written, and the message must quote
        // it in that form.
        EXPECT_EQ(parseUpdateLine(line, read), "the aim delta must be -0.025, 0 or 0.025, found " +
                                                   line.substr(line.rfind(' ') + 1))
            << "the keys' lines hold the keys' steps only";
        EXPECT_FALSE(isKeyStepAim(aim));
    }
    for (float aim : {0.0f, 0.025f, -0.025f})
        EXPECT_TRUE(isKeyStepAim(aim));

    // inf and nan read as numbers and are refused by the angle check, while 1e40 does not fit a
    // float and fails earlier. nan compares false with both bounds, so a check that only looked
    // for values below or above them would let it through.
    const struct
    {
        const char* line;
        const char* error;
    } refused[] = {
        {"0.02 0 0 0 0 3.1416", "the aim delta must be a finite angle from -3.1415927 to "
                                "3.1415927, found 3.1416"},
        {"0.02 0 0 0 0 -4", "the aim delta must be a finite angle from -3.1415927 to "
                            "3.1415927, found -4"},
        {"0.02 0 0 0 0 inf", "the aim delta must be a finite angle from -3.1415927 to "
                             "3.1415927, found inf"},
        {"0.02 0 0 0 0 nan", "the aim delta must be a finite angle from -3.1415927 to "
                             "3.1415927, found nan"},
        {"0.02 0 0 0 0 1e40", "the aim delta is out of range: \"1e40\""},
        {"0.02 0 0 0 0 0.01x", "the aim delta is not a number: \"0.01x\""},
        // Only the aim is freed: the other controls stay the keys' values.
        {"0.02 0 0.5 0 0 0.001", "move x must be -1, 0 or 1, found 0.5"},
        {"0.02 0 0 0 2 0.001", "rotation must be -5, 0 or 5, found 2"},
        {"0.02 3 0 0 0 0.001", "Space must be 0 or 1, found 3"},
        {"0.0001 0 0 0 0 0.001", "the length must be at least 0.001 s, found 0.0001"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.line);
        UpdateInput update;
        // No case holds an aim of 0.5, so a value stored before the refusal would show.
        update.aimDelta = 0.5f;
        EXPECT_EQ(parseUpdateLine(c.line, update, AimRange::AnyAngle), c.error);
        EXPECT_EQ(update.aimDelta, 0.5f) << "a refused line changes nothing";
    }
}

// The version tells a reader which aims to expect: 1 or 2 for key steps and 3 for any angle. The
// rest of the header is the same, so the two texts of each case differ in the version number
// alone.
TEST(ReplayFormat, AHeaderOfAnyAimIsVersionThreeOfEveryKindOfRecordingAndReadsBackAsWritten)
{
    RecordedMatch network;
    network.mode = MatchMode::VersusPlayer;
    network.rules = "eight-ball";
    network.networkNames = std::array<std::string, 2>{"Sam", "A"};
    const struct
    {
        std::optional<RecordedMatch> match;
        const char* keySteps;
        const char* anyAngle;
    } cases[] = {
        {std::nullopt, "velmora-replay 1", "velmora-replay 3"},
        {RecordedMatch{MatchMode::VersusBot, BotLevel::Hard, "eight-ball"},
         "velmora-replay 1 match bot hard rules eight-ball",
         "velmora-replay 3 match bot hard rules eight-ball"},
        {RecordedMatch{MatchMode::VersusPlayer, BotLevel::Normal}, "velmora-replay 1 match player",
         "velmora-replay 3 match player"},
        {network, "velmora-replay 2 network rules eight-ball names 3 Sam 1 A",
         "velmora-replay 3 network rules eight-ball names 3 Sam 1 A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anyAngle);
        EXPECT_EQ(replayHeader(c.match), c.keySteps) << "today's header stays as it was";
        // Naming KeySteps must give the same text as leaving the argument out.
        EXPECT_EQ(replayHeader(c.match, AimRange::KeySteps), c.keySteps);
        EXPECT_EQ(replayHeader(c.match, AimRange::AnyAngle), c.anyAngle);
        for (const char* header : {c.keySteps, c.anyAngle})
        {
            for (const std::string& line : {std::string(header), std::string(header) + "\r"})
            {
                std::optional<RecordedMatch> match;
                // Starts from the opposite of the expected range, so the check below passes only
                // if the parser sets it. Comparing the pointers is enough, because header is a
                // copy of one of the two pointers in c.
                AimRange aims = header == c.keySteps ? AimRange::AnyAngle : AimRange::KeySteps;
                ASSERT_EQ(parseReplayHeader(line, match, aims), "") << line;
                EXPECT_EQ(aims, header == c.keySteps ? AimRange::KeySteps : AimRange::AnyAngle);
                ASSERT_EQ(match.has_value(), c.match.has_value());
                if (!c.match)
                    continue;
                EXPECT_EQ(match->mode, c.match->mode);
                EXPECT_EQ(match->rules, c.match->rules);
                EXPECT_EQ(match->networkNames, c.match->networkNames);
                EXPECT_EQ(holdsRebuilds(match), holdsRebuilds(c.match));
            }
        }
        // The reader that knows nothing of aims refuses version 3, as games before it do.
        std::optional<RecordedMatch> match;
        // The overload without an AimRange has no way to tell its caller that the aims are free,
        // so it must refuse version 3 and not drop that fact.
        EXPECT_EQ(parseReplayHeader(c.anyAngle, match).rfind("version 3", 0), 0u);
    }
    // The version has to end after the 3, so "3x" and "33" are not version 3, and a space with
    // nothing after it is refused too. As in version 2, "networks" is not the word "network".
    for (const char* refused :
         {"velmora-replay 3 match", "velmora-replay 3 match bot", "velmora-replay 3 network",
          "velmora-replay 3 network rules race", "velmora-replay 3x", "velmora-replay 33",
          "velmora-replay 3 ", "velmora-replay 3 networks rules race names 1 A 1 B"})
    {
        std::optional<RecordedMatch> match;
        AimRange aims = AimRange::KeySteps;
        const std::string wrong = parseReplayHeader(refused, match, aims);
        EXPECT_FALSE(wrong.empty()) << refused;
        EXPECT_EQ(wrong.find('\n'), std::string::npos);
        EXPECT_FALSE(match.has_value()) << refused;
    }
}
